# SPDX-License-Identifier: GPL-3.0-or-later
import os
PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'pictures')
import math
o=[];A=o.append
def qb(p0,p1,p2,n=16): return [((1-t)**2*p0[0]+2*(1-t)*t*p1[0]+t*t*p2[0], (1-t)**2*p0[1]+2*(1-t)*t*p1[1]+t*t*p2[1]) for t in [i/n for i in range(n+1)]]
def cb(p0,p1,p2,p3,n=24): return [tuple((1-t)**3*p0[k]+3*(1-t)**2*t*p1[k]+3*(1-t)*t*t*p2[k]+t**3*p3[k] for k in range(2)) for t in [i/n for i in range(n+1)]]
# shield outline clockwise from top-centre
def shield(s=1.0, dy=0):
    P=lambda x,y:(x*s,y*s+dy)
    pts=qb(P(0,-70),P(30,-70),P(60,-62))[:-1]
    pts+=[P(60,-62)]+[P(60,-62+k*62/10) for k in range(1,10)]
    pts+=cb(P(60,0),P(60,44),P(30,72),P(0,88))[:-1]
    pts+=cb(P(0,88),P(-30,72),P(-60,44),P(-60,0))[:-1]
    pts+=[P(-60,0-k*62/10) for k in range(0,10)]
    pts+=qb(P(-60,-62),P(-30,-70),P(0,-70))[:-1]
    return pts
crack=[(0,-76),(-6,-46),(6,-22),(-4,4),(7,30),(-3,58),(0,96)]
def cx(y):
    for (x0,y0),(x1,y1) in zip(crack,crack[1:]):
        if y0<=y<=y1: return x0+(x1-x0)*(y-y0)/(y1-y0)
    return 0
def half(pts,left):
    n=len(pts)
    keep=[(i,p) for i,p in enumerate(pts) if (p[0]<cx(p[1])) == left]
    # rotate order so the run is contiguous
    idx=[i for i,_ in keep]
    # find break
    run=sorted(idx)
    for j in range(1,len(run)):
        if run[j]!=run[j-1]+1:
            run=run[j:]+run[:j]; break
    ps=[pts[i] for i in run]
    ys=(ps[0][1],ps[-1][1])
    lo,hi=min(ys),max(ys)
    cr=[c for c in crack if lo<c[1]<hi]
    # connect end of run back to start along crack
    if ps[-1][1]>ps[0][1]: cr=sorted(cr,key=lambda c:-c[1])
    else: cr=sorted(cr,key=lambda c:c[1])
    ps=ps+cr
    return "M"+" L".join("%.1f %.1f"%p for p in ps)+" Z"
outer=shield(); inner=shield(0.8,0)

A('<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="420" viewBox="0 0 1000 420">')
A('''  <defs>
    <linearGradient id="tela" gradientUnits="userSpaceOnUse" x1="0" y1="70" x2="0" y2="410">
      <stop offset="0%" stop-color="#8a2420"/>
      <stop offset="55%" stop-color="#6a1816"/>
      <stop offset="100%" stop-color="#4a0f0f"/>
    </linearGradient>
    <linearGradient id="vara" gradientUnits="userSpaceOnUse" x1="0" y1="50" x2="0" y2="76">
      <stop offset="0%" stop-color="#b27440"/>
      <stop offset="100%" stop-color="#6b3b1c"/>
    </linearGradient>
    <linearGradient id="oro" gradientUnits="userSpaceOnUse" x1="0" y1="10" x2="0" y2="160">
      <stop offset="0%" stop-color="#f0d08a"/>
      <stop offset="100%" stop-color="#a8741c"/>
    </linearGradient>
    <linearGradient id="acero" gradientUnits="userSpaceOnUse" x1="0" y1="20" x2="0" y2="150">
      <stop offset="0%" stop-color="#7b8596"/>
      <stop offset="100%" stop-color="#434a58"/>
    </linearGradient>
  </defs>''')
# cloth shape with pointed bottom
bot=[(110,372),(190,404),(270,372),(350,404),(430,372),(500,408),(570,372),(650,404),(730,372),(810,404),(890,372)]
cloth="M110 70 L890 70 L890 372 "+" ".join("L%d %d"%p for p in reversed(bot))+" Z"
A(f'  <path d="{cloth}" fill="#000000" opacity="0.3" transform="translate(8 10)"/>')
A(f'  <path d="{cloth}" fill="url(#tela)" stroke="#2e0807" stroke-width="5" stroke-linejoin="round"/>')
# soft vertical folds
for x,w,op in [(200,60,0.18),(420,40,0.12),(640,70,0.15),(820,40,0.18)]:
    A(f'  <path d="M{x} 76 C{x+10} 200 {x-10} 300 {x} 370 L{x+w} 370 C{x+w-10} 300 {x+w+10} 200 {x+w} 76 Z" fill="#2e0807" opacity="{op}"/>')
for x in (160,560,760):
    A(f'  <path d="M{x} 80 C{x+8} 200 {x-8} 300 {x} 366" fill="none" stroke="#b8433a" stroke-width="5" stroke-linecap="round" opacity="0.35"/>')
# gold trim inset
trim="M128 88 L872 88 L872 358 "+" ".join("L%d %d"%(x, y-18 if y<400 else y-26) for (x,y) in reversed(bot[1:-1]))+" L128 358 Z"
A(f'  <path d="{trim}" fill="none" stroke="#c8922e" stroke-width="4" stroke-linejoin="round" opacity="0.9"/>')
A('  <path d="M136 96 L864 96" stroke="#e0a898" stroke-width="2" opacity="0.35"/>')
# tatters: small torn notches and holes
# rod + tabs
for x in range(150,900,100):
    A(f'  <rect x="{x-14}" y="46" width="28" height="40" rx="6" fill="#7a1c18" stroke="#2e0807" stroke-width="4"/>')
A('  <rect x="50" y="50" width="900" height="24" rx="12" fill="url(#vara)" stroke="#3a1e0c" stroke-width="4"/>')
A('  <path d="M66 56 L934 56" stroke="#e0a870" stroke-width="3" stroke-linecap="round" opacity="0.7"/>')
for x in range(150,900,100):
    A(f'  <rect x="{x-14}" y="46" width="28" height="12" rx="5" fill="#8a2420" stroke="#2e0807" stroke-width="3"/>')
for x in (42,958):
    A(f'  <circle cx="{x}" cy="62" r="20" fill="url(#oro)" stroke="#5e3210" stroke-width="4"/>')
    A(f'  <circle cx="{x-6}" cy="55" r="5" fill="#fff3c8" opacity="0.8"/>')
# broken shield emblem
A('  <g transform="translate(500 90) scale(1.1)">')
for left,tr in ((True,'translate(-6 2) rotate(-5 0 88)'),(False,'translate(6 0) rotate(4 0 88)')):
    A(f'    <g transform="translate(5 7) {tr}"><path d="{half(outer,left)}" fill="#1c0505" opacity="0.45"/></g>')
    A(f'    <g transform="{tr}">')
    A(f'      <path d="{half(outer,left)}" fill="url(#oro)" stroke="#3a2410" stroke-width="4" stroke-linejoin="round"/>')
    A(f'      <path d="{half(inner,left)}" fill="url(#acero)" stroke="#2a2e38" stroke-width="3" stroke-linejoin="round"/>')
    if left:
        A('      <path d="M-40 -50 Q-22 -56 -8 -56" fill="none" stroke="#fff3c8" stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
        A('      <path d="M-30 10 L-14 -2 M-40 30 L-26 22" stroke="#2a2e38" stroke-width="3" stroke-linecap="round"/>')
    else:
        A('      <path d="M30 -2 L44 -16 M24 34 L38 28" stroke="#2a2e38" stroke-width="3" stroke-linecap="round"/>')
        A('      <path d="M16 -54 Q34 -54 46 -48" fill="none" stroke="#c8d0dc" stroke-width="3" stroke-linecap="round" opacity="0.6"/>')
    A('    </g>')
# fragments
A('    <path d="M-4 100 L6 96 L4 108 Z" fill="#a8741c" stroke="#3a2410" stroke-width="2.5" stroke-linejoin="round"/>')
A('    <path d="M16 108 L24 106 L20 116 Z" fill="#5a6272" stroke="#2a2e38" stroke-width="2.5" stroke-linejoin="round"/>')
A('    <path d="M-24 110 L-16 112 L-22 118 Z" fill="#5a6272" stroke="#2a2e38" stroke-width="2.5" stroke-linejoin="round"/>')
A('  </g>')
A('</svg>')
open(PICTURES + '/gameover.svg','w').write('\n'.join(o)+'\n')
