import os
PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'pictures')
import math
def arm_path(c, th0, turns, r0, r1, W, sign, n=80, w0=2.0, cap=True):
    """Filled tapered spiral arm: returns path d."""
    outer=[];inner=[]
    for i in range(n+1):
        t=i/n
        th=th0+sign*t*turns*2*math.pi
        r=r0+(r1-r0)*t
        w=w0+(W-w0)*(t**0.9)
        ro=r+w/2; ri=max(r-w/2,0.5)
        outer.append((c+ro*math.cos(th), c+ro*math.sin(th)))
        inner.append((c+ri*math.cos(th), c+ri*math.sin(th)))
    d="M%.1f %.1f "%outer[0]+" ".join("L%.1f %.1f"%p for p in outer[1:])
    # round cap
    sweep=1 if sign>0 else 0
    d+=" A%.1f %.1f 0 0 %d %.1f %.1f "%(W/2,W/2,sweep,inner[-1][0],inner[-1][1])
    d+=" ".join("L%.1f %.1f"%p for p in reversed(inner))+" Z"
    return d
def line_path(c, th0, turns, r0, r1, sign, off, n=60, t0=0.15, t1=0.95, W=0):
    pts=[]
    for i in range(n+1):
        t=t0+(t1-t0)*i/n
        th=th0+sign*t*turns*2*math.pi
        r=r0+(r1-r0)*t + off(t)
        pts.append((c+r*math.cos(th), c+r*math.sin(th)))
    return "M%.1f %.1f "%pts[0]+" ".join("L%.1f %.1f"%p for p in pts[1:])

def spiral(fname, arms, turns, r1, W, sign, cols, hub, hl, outline, sw):
    c=100
    o=[f'<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">']
    o.append('''  <defs>
    <radialGradient id="g" cx="100" cy="100" r="100" gradientUnits="userSpaceOnUse">
      <stop offset="0%%" stop-color="%s"/>
      <stop offset="100%%" stop-color="%s"/>
    </radialGradient>
  </defs>'''%(cols[0],cols[1]))
    for k in range(arms):
        th0=k*2*math.pi/arms
        d=arm_path(c,th0,turns,6,r1-W/2,W,sign)
        o.append(f'  <path d="{d}" fill="url(#g)" stroke="{outline}" stroke-width="{sw}" stroke-linejoin="round"/>')
        # highlight running along the arm
        Wt=W
        d2=line_path(c,th0,turns,6,r1-W/2,sign,lambda t:(2+(Wt-2)*t**0.9)*0.18,t0=0.25,t1=0.93)
        o.append(f'  <path d="{d2}" fill="none" stroke="{hl}" stroke-width="{max(1.2,W*0.14):.1f}" stroke-linecap="round" opacity="0.75"/>')
    o.append(f'  <circle cx="100" cy="100" r="{hub[0]}" fill="{hub[1]}" stroke="{outline}" stroke-width="{sw}"/>')
    o.append(f'  <circle cx="100" cy="100" r="{hub[0]*0.45:.1f}" fill="{hub[2]}"/>')
    o.append(f'  <circle cx="{100-hub[0]*0.35:.1f}" cy="{100-hub[0]*0.35:.1f}" r="{hub[0]*0.22:.1f}" fill="#ffffff" opacity="0.85"/>')
    o.append('</svg>')
    open(fname,'w').write('\n'.join(o)+'\n')

P=PICTURES + '/'
spiral(P+'espiral1.svg', 3, 0.85, 97, 30, 1, ('#ffe59a','#e08a1a'), (13,'#c0392b','#ff8a70'), '#fff6cf', '#7a3f0a', 3)
spiral(P+'espiral2.svg', 5, 0.75, 97, 13, -1, ('#b8fff4','#1f9e96'), (9,'#1b6f8a','#8ef0ff'), '#e8fffb', '#0d4a4f', 2.2)
