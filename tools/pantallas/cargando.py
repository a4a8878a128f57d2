# SPDX-License-Identifier: GPL-3.0-or-later
import os
PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'pictures')
import math
c=80
def pt(r,a):
    a=math.radians(a-90); return (c+r*math.cos(a), c+r*math.sin(a))
def P(p): return f"{p[0]:.1f} {p[1]:.1f}"
def mix(c1,c2,t): return '#%02x%02x%02x'%tuple(int(c1[k]+(c2[k]-c1[k])*t) for k in range(3))
out=['<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">',
'''  <defs>
    <radialGradient id="fondo" cx="50%" cy="50%" r="50%">
      <stop offset="0%" stop-color="#3a5a8c"/>
      <stop offset="100%" stop-color="#1c2a4a"/>
    </radialGradient>
    <radialGradient id="oro" cx="50%" cy="50%" r="50%">
      <stop offset="80%" stop-color="#f6c244"/>
      <stop offset="100%" stop-color="#c8821c"/>
    </radialGradient>
  </defs>''']
out.append('  <circle cx="80" cy="80" r="72" fill="url(#oro)" stroke="#5e3210" stroke-width="3"/>')
out.append('  <circle cx="80" cy="80" r="58" fill="url(#fondo)" stroke="#5e3210" stroke-width="2.5"/>')
out.append('  <circle cx="80" cy="80" r="52" fill="none" stroke="#5a7fb0" stroke-width="1.5" stroke-dasharray="3 5" opacity="0.7"/>')
for i in range(12):
    a=i*30; x,y=pt(65,a); t=i/11
    col=mix((130,245,235),(150,95,40),t); r=5.4-1.9*t
    out.append(f'  <circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{col}" stroke="#5e3210" stroke-width="1.5"/>')
    if t<0.5: out.append(f'  <circle cx="{x-1.3:.1f}" cy="{y-1.3:.1f}" r="1.4" fill="#ffffff" opacity="{0.9-t:.2f}"/>')
for main in (False,True):
    for i in range(8):
        if (i%2==0)!=main: continue
        a=i*45; L=50 if main else 36; w=11 if main else 10
        tip=pt(L,a); l=pt(w,a-45); r=pt(w,a+45)
        light,dark,ol=('#ffe08a','#d08a1c','#5e3210') if main else ('#e8705a','#a8442f','#4a1f10')
        out.append(f'  <path d="M80 80 L{P(l)} L{P(tip)} Z" fill="{light}" stroke="{ol}" stroke-width="2" stroke-linejoin="round"/>')
        out.append(f'  <path d="M80 80 L{P(r)} L{P(tip)} Z" fill="{dark}" stroke="{ol}" stroke-width="2" stroke-linejoin="round"/>')
out.append('  <circle cx="80" cy="80" r="10" fill="#c0392b" stroke="#4a1f10" stroke-width="2.5"/>')
out.append('  <circle cx="77" cy="77" r="3" fill="#ffb0a0"/>')
out.append('</svg>')
open(PICTURES + '/cargando.svg','w').write('\n'.join(out)+'\n')
