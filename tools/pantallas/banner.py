# SPDX-License-Identifier: GPL-3.0-or-later
import os
PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'pictures')
o=[]
A=o.append
A('<svg xmlns="http://www.w3.org/2000/svg" width="1100" height="260" viewBox="0 0 1100 260">')
A('''  <defs>
    <linearGradient id="tela" gradientUnits="userSpaceOnUse" x1="0" y1="40" x2="0" y2="214">
      <stop offset="0%" stop-color="#d8473a"/>
      <stop offset="55%" stop-color="#b8322a"/>
      <stop offset="100%" stop-color="#8e2520"/>
    </linearGradient>
    <linearGradient id="oro" gradientUnits="userSpaceOnUse" x1="0" y1="20" x2="0" y2="236">
      <stop offset="0%" stop-color="#ffe9a0"/>
      <stop offset="50%" stop-color="#eaa93a"/>
      <stop offset="100%" stop-color="#b26a18"/>
    </linearGradient>
    <linearGradient id="cola" gradientUnits="userSpaceOnUse" x1="0" y1="80" x2="0" y2="250">
      <stop offset="0%" stop-color="#9a2a22"/>
      <stop offset="100%" stop-color="#6e1a16"/>
    </linearGradient>
  </defs>''')
# shadow
A('  <path d="M96 58 Q550 16 1004 58 L1004 200 Q550 158 96 200 Z" fill="#000000" opacity="0.25" transform="translate(5 10)"/>')
# tails (behind)
A('  <path d="M120 92 L18 92 L62 160 L18 228 L140 228 Z" fill="url(#cola)" stroke="#3e0e0b" stroke-width="5" stroke-linejoin="round"/>')
A('  <path d="M980 92 L1082 92 L1038 160 L1082 228 L960 228 Z" fill="url(#cola)" stroke="#3e0e0b" stroke-width="5" stroke-linejoin="round"/>')
A('  <path d="M30 100 L112 100" stroke="#c2554a" stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
A('  <path d="M988 100 L1070 100" stroke="#c2554a" stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
A('  <path d="M28 214 L134 214 M966 214 L1072 214" stroke="#eaa93a" stroke-width="4" stroke-linecap="round" opacity="0.9"/>')
A('  <path d="M26 108 L114 108 M986 108 L1074 108" stroke="#eaa93a" stroke-width="4" stroke-linecap="round" opacity="0.9"/>')
# folds
A('  <path d="M100 196 L140 228 L140 186 Z" fill="#4a100d" stroke="#3e0e0b" stroke-width="4" stroke-linejoin="round"/>')
A('  <path d="M1000 196 L960 228 L960 186 Z" fill="#4a100d" stroke="#3e0e0b" stroke-width="4" stroke-linejoin="round"/>')
# main band: gentle arch
A('  <path d="M96 58 Q550 16 1004 58 L1004 200 Q550 158 96 200 Z" fill="url(#oro)" stroke="#5e3210" stroke-width="5" stroke-linejoin="round"/>')
A('  <path d="M110 70 Q550 30 990 70 L990 190 Q550 150 110 190 Z" fill="url(#tela)" stroke="#5e1410" stroke-width="3" stroke-linejoin="round"/>')
# inner gold stitch line
A('  <path d="M124 82 Q550 44 976 82 L976 178 Q550 140 124 178 Z" fill="none" stroke="#f2c04e" stroke-width="3" stroke-dasharray="14 9" stroke-linejoin="round" opacity="0.9"/>')
# top sheen
A('  <path d="M130 76 Q550 38 970 76" fill="none" stroke="#ff9a8a" stroke-width="5" stroke-linecap="round" opacity="0.55"/>')
A('  <path d="M104 56 Q550 14 996 56" fill="none" stroke="#fff6cf" stroke-width="4" stroke-linecap="round" opacity="0.85"/>')
# end medallions
for cx in (150,950):
    A(f'  <circle cx="{cx}" cy="{130-(0)}" r="30" fill="url(#oro)" stroke="#5e3210" stroke-width="4"/>')
    A(f'  <circle cx="{cx}" cy="130" r="20" fill="#2f6f8a" stroke="#173a4a" stroke-width="3"/>')
    A(f'  <path d="M{cx} 116 L{cx+11} 130 L{cx} 144 L{cx-11} 130 Z" fill="#7fe0f0" stroke="#173a4a" stroke-width="2.5" stroke-linejoin="round"/>')
    A(f'  <path d="M{cx-4} 122 L{cx} 117" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>')
    A(f'  <path d="M{cx-22} 112 A30 30 0 0 1 {cx-4} 101" fill="none" stroke="#fff6cf" stroke-width="3" stroke-linecap="round"/>')
# crest on top centre: small tower crown
A('  <path d="M510 40 L510 12 L522 12 L522 22 L534 22 L534 6 L566 6 L566 22 L578 22 L578 12 L590 12 L590 40 Q550 34 510 40 Z" fill="url(#oro)" stroke="#5e3210" stroke-width="4" stroke-linejoin="round"/>')
A('  <path d="M543 36 L543 24 Q550 16 557 24 L557 36 Z" fill="#7a2a1a" stroke="#5e3210" stroke-width="2.5"/>')
A('  <path d="M538 10 L562 10" stroke="#fff6cf" stroke-width="3" stroke-linecap="round"/>')
# bottom hanging gem
A('  <path d="M530 174 Q550 172 570 174 L550 210 Z" fill="url(#oro)" stroke="#5e3210" stroke-width="4" stroke-linejoin="round"/>')
A('  <circle cx="550" cy="186" r="7" fill="#c0392b" stroke="#5e1410" stroke-width="2"/>')
A('</svg>')
open(PICTURES + '/titulo_banner.svg','w').write('\n'.join(o)+'\n')
