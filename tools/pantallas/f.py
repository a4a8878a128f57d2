# SPDX-License-Identifier: GPL-3.0-or-later
import os
PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'pictures')
import math
P=PICTURES + '/'
def halo(col):
    return f'''  <defs>
    <radialGradient id="halo" cx="50%" cy="50%" r="50%">
      <stop offset="0%" stop-color="{col}" stop-opacity="0.45"/>
      <stop offset="60%" stop-color="{col}" stop-opacity="0.15"/>
      <stop offset="100%" stop-color="{col}" stop-opacity="0"/>
    </radialGradient>
  </defs>'''
def sparkle(x,y,s,col='#fff6cf'):
    return f'    <path d="M{x} {y-s} Q{x} {y} {x+s} {y} Q{x} {y} {x} {y+s} Q{x} {y} {x-s} {y} Q{x} {y} {x} {y-s} Z" fill="{col}"/>'
def write(name,k,halocol,body):
    o=[f'<svg xmlns="http://www.w3.org/2000/svg" width="800" height="800" viewBox="0 0 800 800">',halo(halocol),
       f'  <g transform="rotate({90*k} 400 400) translate(400 120)">',
       '    <circle cx="0" cy="0" r="95" fill="url(#halo)"/>',body,'  </g>','</svg>']
    open(P+name,'w').write('\n'.join(o)+'\n')

# f1: badger paw print (toes outward)
toes=[]
for a in (-58,-29,0,29,58):
    r=math.radians(a)
    cx=56*math.sin(r); cy=12-56*math.cos(r)
    # claw beyond toe
    tx=(58+30)*math.sin(r); ty=14-(58+30)*math.cos(r)
    bx1=(58+8)*math.sin(r)+7*math.cos(r); by1=14-(58+8)*math.cos(r)+7*math.sin(r)
    bx2=(58+8)*math.sin(r)-7*math.cos(r); by2=14-(58+8)*math.cos(r)-7*math.sin(r)
    toes.append(f'    <path d="M-6 -8 Q-4 -24 0 -30 Q4 -24 6 -8 Z" transform="translate({cx:.1f} {cy:.1f}) rotate({a})" fill="#fff3d6" stroke="#5e3210" stroke-width="3" stroke-linejoin="round"/>')
    toes.append(f'    <ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="13" ry="17" transform="rotate({a} {cx:.1f} {cy:.1f})" fill="#f2b632" stroke="#5e3210" stroke-width="4"/>')
    toes.append(f'    <ellipse cx="{cx-3:.1f}" cy="{cy-5:.1f}" rx="4" ry="6" transform="rotate({a} {cx-3:.1f} {cy-5:.1f})" fill="#fff1b8"/>')
paw='\n'.join(toes)+'''
    <path d="M0 -14 C26 -14 46 8 46 28 C46 46 34 54 22 52 C12 50 8 46 0 46 C-8 46 -12 50 -22 52 C-34 54 -46 46 -46 28 C-46 8 -26 -14 0 -14 Z" fill="#f2b632" stroke="#5e3210" stroke-width="4" stroke-linejoin="round"/>
    <path d="M0 38 C-6 38 -10 42 -20 44 C-30 46 -38 40 -38 28 C-38 40 -28 50 -18 48 C-10 46 -6 42 0 42 C6 42 10 46 18 48 C28 50 38 40 38 28 C38 40 30 46 20 44 C10 42 6 38 0 38 Z" fill="#c9821c"/>
    <path d="M-34 20 C-30 6 -18 -4 -4 -6" fill="none" stroke="#fff1b8" stroke-width="5" stroke-linecap="round"/>
'''+sparkle(62,-62,9)+'\n'+sparkle(-66,44,6)
write('f1.svg',0,'#ffc857',paw)

# f2: leaf (tip outward)
leaf='''    <path d="M0 -72 C40 -44 50 0 36 30 C26 50 12 58 0 62 C-12 58 -26 50 -36 30 C-50 0 -40 -44 0 -72 Z" fill="#6cc04a" stroke="#1f5a2a" stroke-width="4" stroke-linejoin="round"/>
    <path d="M0 -72 C40 -44 50 0 36 30 C26 50 12 58 0 62 Z" fill="#4f9e3a"/>
    <path d="M0 -72 C40 -44 50 0 36 30 C26 50 12 58 0 62 C-12 58 -26 50 -36 30 C-50 0 -40 -44 0 -72 Z" fill="none" stroke="#1f5a2a" stroke-width="4" stroke-linejoin="round"/>
    <path d="M0 -56 L0 84" fill="none" stroke="#1f5a2a" stroke-width="4.5" stroke-linecap="round"/>
    <path d="M0 -56 L0 58" fill="none" stroke="#c8f0a0" stroke-width="1.8" stroke-linecap="round"/>
    <g fill="none" stroke="#2f7a34" stroke-width="3" stroke-linecap="round">
      <path d="M0 -30 L-18 -44 M0 -6 L-26 -22 M0 18 L-28 2 M0 40 L-20 28"/>
      <path d="M0 -30 L18 -44 M0 -6 L26 -22 M0 18 L28 2 M0 40 L20 28"/>
    </g>
    <path d="M-30 -6 C-32 -28 -20 -48 -8 -58" fill="none" stroke="#d8f7b0" stroke-width="4.5" stroke-linecap="round"/>
    <path d="M8 66 C20 72 30 70 40 62 C34 50 20 50 8 66 Z" fill="#8fd35e" stroke="#1f5a2a" stroke-width="3" stroke-linejoin="round"/>
'''+sparkle(-58,-50,8,'#e8ffd0')+'\n'+sparkle(56,-30,5,'#e8ffd0')
write('f2.svg',1,'#8fe06a',leaf)

# f3: star (points outward)
def star(R,r,n=5):
    pts=[]
    for i in range(2*n):
        a=math.radians(-90+i*180/n); rr=R if i%2==0 else r
        pts.append((rr*math.cos(a), rr*math.sin(a)))
    return pts
pts=star(70,30)
d="M"+" L".join("%.1f %.1f"%p for p in pts)+" Z"
fac=[]
for i in range(5):
    tip=pts[2*i]; rgt=pts[(2*i+1)%10]
    fac.append(f'    <path d="M0 0 L{tip[0]:.1f} {tip[1]:.1f} L{rgt[0]:.1f} {rgt[1]:.1f} Z" fill="#e89a1e"/>')
st=f'''    <g transform="translate(0 4)">
    <path d="{d}" fill="#ffd54a" stroke="#7a4210" stroke-width="4" stroke-linejoin="round"/>
'''+'\n'.join(fac)+f'''
    <path d="{d}" fill="none" stroke="#7a4210" stroke-width="4" stroke-linejoin="round"/>
    <path d="M-5 -42 L-1.5 -56" stroke="#fff6cf" stroke-width="4.5" stroke-linecap="round"/>
    <path d="M-34 -16 L-52 -18" stroke="#fff6cf" stroke-width="4.5" stroke-linecap="round"/>
    <circle cx="0" cy="0" r="8" fill="#fff1b8" stroke="#7a4210" stroke-width="2.5"/>
    </g>
'''+sparkle(-60,-58,10)+'\n'+sparkle(60,50,7)+'\n'+sparkle(66,-44,5)
write('f3.svg',2,'#ffe27a',st)

# f4: gem (point inward, crown outward)
gem='''    <path d="M-52 -24 L-28 -52 L28 -52 L52 -24 L0 66 Z" fill="#c23bd4" stroke="#3e0f4a" stroke-width="4" stroke-linejoin="round"/>
    <path d="M-28 -52 L-14 -24 L-52 -24 Z" fill="#e07af0"/>
    <path d="M-14 -24 L0 -52 L14 -24 Z" fill="#f3b8fa"/>
    <path d="M28 -52 L14 -24 L52 -24 Z" fill="#a22fb4"/>
    <path d="M-28 -52 L0 -52 L-14 -24 Z" fill="#d65ce8"/>
    <path d="M0 -52 L28 -52 L14 -24 Z" fill="#c23bd4"/>
    <path d="M-52 -24 L-14 -24 L0 66 Z" fill="#b030c4"/>
    <path d="M-14 -24 L14 -24 L0 66 Z" fill="#d65ce8"/>
    <path d="M14 -24 L52 -24 L0 66 Z" fill="#8a2399"/>
    <g fill="none" stroke="#3e0f4a" stroke-width="2.5" stroke-linejoin="round">
      <path d="M-52 -24 L52 -24 M-28 -52 L-14 -24 L0 -52 L14 -24 L28 -52 M-14 -24 L0 66 L14 -24"/>
    </g>
    <path d="M-52 -24 L-28 -52 L28 -52 L52 -24 L0 66 Z" fill="none" stroke="#3e0f4a" stroke-width="4" stroke-linejoin="round"/>
    <path d="M-38 -18 L-10 38" stroke="#ffe3ff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>
    <path d="M-20 -47 L-6 -47" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>
'''+sparkle(46,-62,10,'#ffe3ff')+'\n'+sparkle(-60,30,6,'#ffe3ff')
write('f4.svg',3,'#e07af0',gem)
