# SPDX-License-Identifier: GPL-3.0-or-later
import os
PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'pictures')
import math, random
random.seed(7)
W,H=1920,1080
# The title screen in layers, so that its parts can move: the sky, four clouds that drift
# in front of it, the landscape, the beacon's flame and glow, the flag's frames and the
# vignette over all. Each layer is one picture in assets/pictures/titulo/, drawn in the
# frame of the whole 1920x1080 screen (its viewBox is its place on the screen).
capas=[]
def capa(nombre, vista=(0,0,W,H)):
    global o
    o=[]
    capas.append((nombre,vista,o))
def A(s): o.append(s)
def smooth(pts, closed_bottom=None, tension=1.0):
    """Catmull-Rom through pts -> cubic path string (open)."""
    d="M%.1f %.1f"%pts[0]
    for i in range(len(pts)-1):
        p0=pts[i-1] if i>0 else pts[i]
        p1=pts[i]; p2=pts[i+1]
        p3=pts[i+2] if i+2<len(pts) else p2
        c1=(p1[0]+(p2[0]-p0[0])/6*tension, p1[1]+(p2[1]-p0[1])/6*tension)
        c2=(p2[0]-(p3[0]-p1[0])/6*tension, p2[1]-(p3[1]-p1[1])/6*tension)
        d+=" C%.1f %.1f %.1f %.1f %.1f %.1f"%(c1+c2+p2)
    return d
def hill(pts, fill, stroke=None, sw=0, extra=''):
    d=smooth(pts)+" L%d %d L%d %d Z"%(pts[-1][0],H+10,pts[0][0],H+10)
    st=f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if stroke else ''
    A(f'  <path d="{d}" fill="{fill}"{st}{extra}/>')

DEFS=('''  <defs>
    <linearGradient id="cielo" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="720">
      <stop offset="0%" stop-color="#1e1f4a"/>
      <stop offset="30%" stop-color="#3f2f66"/>
      <stop offset="55%" stop-color="#8a4a78"/>
      <stop offset="78%" stop-color="#e57f5c"/>
      <stop offset="100%" stop-color="#ffcf7a"/>
    </linearGradient>
    <radialGradient id="resplandor" cx="1390" cy="520" r="600" gradientUnits="userSpaceOnUse">
      <stop offset="0%" stop-color="#fff2b8" stop-opacity="0.95"/>
      <stop offset="18%" stop-color="#ffd27a" stop-opacity="0.6"/>
      <stop offset="50%" stop-color="#ff9a5c" stop-opacity="0.2"/>
      <stop offset="100%" stop-color="#ff9a5c" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="niebla" gradientUnits="userSpaceOnUse" x1="0" y1="560" x2="0" y2="700">
      <stop offset="0%" stop-color="#ffc2a0" stop-opacity="0"/>
      <stop offset="60%" stop-color="#ffc2a0" stop-opacity="0.55"/>
      <stop offset="100%" stop-color="#ffc2a0" stop-opacity="0"/>
    </linearGradient>
    <linearGradient id="colinaMedia" gradientUnits="userSpaceOnUse" x1="0" y1="640" x2="0" y2="1080">
      <stop offset="0%" stop-color="#6f9a4e"/>
      <stop offset="100%" stop-color="#3f6e3a"/>
    </linearGradient>
    <linearGradient id="colinaCerca" gradientUnits="userSpaceOnUse" x1="0" y1="760" x2="0" y2="1080">
      <stop offset="0%" stop-color="#4f8a3e"/>
      <stop offset="100%" stop-color="#2d5a30"/>
    </linearGradient>
    <linearGradient id="camino" gradientUnits="userSpaceOnUse" x1="0" y1="600" x2="0" y2="1080">
      <stop offset="0%" stop-color="#e8b978"/>
      <stop offset="100%" stop-color="#c98f52"/>
    </linearGradient>
    <linearGradient id="piedraSombra" gradientUnits="userSpaceOnUse" x1="0" y1="200" x2="0" y2="660">
      <stop offset="0%" stop-color="#7d7690"/>
      <stop offset="100%" stop-color="#5b5670"/>
    </linearGradient>
    <linearGradient id="piedraLuz" gradientUnits="userSpaceOnUse" x1="0" y1="200" x2="0" y2="660">
      <stop offset="0%" stop-color="#d8b8a0"/>
      <stop offset="100%" stop-color="#a88f8a"/>
    </linearGradient>
    <radialGradient id="vineta" cx="960" cy="520" r="1150" gradientUnits="userSpaceOnUse">
      <stop offset="55%" stop-color="#140c24" stop-opacity="0"/>
      <stop offset="100%" stop-color="#140c24" stop-opacity="0.55"/>
    </radialGradient>
    <radialGradient id="luna" cx="50%" cy="50%" r="50%">
      <stop offset="0%" stop-color="#fff1c8" stop-opacity="0.35"/>
      <stop offset="100%" stop-color="#fff1c8" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="ventana" cx="50%" cy="50%" r="50%">
      <stop offset="0%" stop-color="#ffd56a" stop-opacity="0.7"/>
      <stop offset="100%" stop-color="#ffb040" stop-opacity="0"/>
    </radialGradient>
  </defs>''')
capa('cielo')
# sky
A(f'  <rect x="0" y="0" width="{W}" height="{H}" fill="url(#cielo)"/>')
# stars in top corners (kept off the title area)
for i in range(60):
    x=random.uniform(20,1900); y=random.uniform(15,330)
    if 420<x<1500 and y>60: continue
    r=random.choice([1.3,1.6,2,2.6])
    A(f'  <circle cx="{x:.0f}" cy="{y:.0f}" r="{r}" fill="#fff6d8" opacity="{random.uniform(0.4,0.9):.2f}"/>')
def twinkle(x,y,s):
    A(f'  <path d="M{x} {y-s} Q{x} {y} {x+s} {y} Q{x} {y} {x} {y+s} Q{x} {y} {x-s} {y} Q{x} {y} {x} {y-s} Z" fill="#fff6d8" opacity="0.9"/>')
for x,y,s in [(120,90,12),(330,190,8),(1640,70,11),(1820,220,9),(1530,160,7),(60,300,7)]: twinkle(x,y,s)
# moon crescent top-left
def crescent():
    import math
    c1=(190,150,46); c2=(212,136,42)
    dx,dy=c2[0]-c1[0],c2[1]-c1[1]; d=math.hypot(dx,dy)
    a=(c1[2]**2-c2[2]**2+d*d)/(2*d); h=math.sqrt(c1[2]**2-a*a)
    mx,my=c1[0]+a*dx/d, c1[1]+a*dy/d
    p1=(mx+h*dy/d, my-h*dx/d); p2=(mx-h*dy/d, my+h*dx/d)
    A(f'  <circle cx="190" cy="150" r="110" fill="url(#luna)"/>')
    A(f'  <path d="M{p1[0]:.1f} {p1[1]:.1f} A46 46 0 1 0 {p2[0]:.1f} {p2[1]:.1f} A42 42 0 0 1 {p1[0]:.1f} {p1[1]:.1f} Z" fill="#fff1c8" stroke="#e8c98a" stroke-width="3"/>')
crescent()
# sun glow + sun
A(f'  <rect x="0" y="0" width="{W}" height="{H}" fill="url(#resplandor)"/>')
A('  <circle cx="1390" cy="505" r="96" fill="#ffd98a"/>')
A('  <circle cx="1390" cy="505" r="80" fill="#fff0c0"/>')
# clouds
def cloud(x,y,s,col,op, hl=None):
    parts=[(0,0,1.0),(-0.9,0.25,0.7),(0.95,0.2,0.75),(-0.35,-0.35,0.7),(0.45,-0.3,0.65)]
    d=''
    A(f'  <g opacity="{op}">')
    A(f'    <rect x="{x-1.6*s:.0f}" y="{y:.0f}" width="{3.2*s:.0f}" height="{0.55*s:.0f}" rx="{0.27*s:.0f}" fill="{col}"/>')
    for dx,dy,r in parts:
        A(f'    <circle cx="{x+dx*s:.0f}" cy="{y+dy*s:.0f}" r="{r*s*0.6:.0f}" fill="{col}"/>')
    if hl:
        A(f'    <path d="M{x-0.55*s:.0f} {y-0.5*s:.0f} A{0.42*s:.0f} {0.42*s:.0f} 0 0 1 {x-0.05*s:.0f} {y-0.72*s:.0f}" fill="none" stroke="{hl}" stroke-width="{max(3,s*0.06):.0f}" stroke-linecap="round"/>')
    A('  </g>')
NUBES=[(1720,300,70,'#b76a8e',0.85,'#f4a6a6'),(1600,380,46,'#c97a8e',0.8,'#ffc0a8'),
       (300,400,60,'#a35e88',0.8,'#e99aa8'),(120,260,40,'#8e5088',0.75,'#d88aa8')]
for i,(x,y,s,col,op,hl) in enumerate(NUBES):
    capa(f'nube{i+1}',(round(x-1.7*s),round(y-0.85*s),round(3.4*s),round(1.6*s)))
    cloud(x,y,s,col,op,hl)
capa('paisaje')
# long low cloud bands in the glow, below the title area
def stratus(x,y,w,h,c,op):
    n=max(3,int(w/(h*2.2)))
    d=f'M{x} {y}'
    for i in range(n):
        x0=x+w*i/n; x1=x+w*(i+1)/n; hh=h*(0.7+0.6*((i*37)%5)/4)
        d+=f' C{x0:.0f} {y-hh:.0f} {x1:.0f} {y-hh:.0f} {x1:.0f} {y}'
    A(f'  <path d="{d} Z" fill="{c}" opacity="{op}"/>')
for (x,y,w,h,c,op) in [(360,462,460,30,'#e99a92',0.6),(880,488,520,26,'#ffc08a',0.55),(1480,452,340,24,'#ffb08a',0.6),(620,520,360,18,'#ffd0a0',0.5),(1180,430,180,16,'#ffd9a8',0.45)]:
    stratus(x,y,w,h,c,op)

# far mountains
far=[(-20,560),(90,500),(200,450),(300,500),(420,470),(560,530),(700,470),(820,420),(930,480),(1060,520),(1180,470),(1300,520),(1440,480),(1560,430),(1680,470),(1800,440),(1940,500)]
def mountains(pts, fill, snow=None, shade=None, base=700):
    d="M%d %d "%(pts[0][0],base)+" ".join("L%d %d"%p for p in pts)+" L%d %d Z"%(pts[-1][0],base)
    A(f'  <path d="{d}" fill="{fill}" stroke-linejoin="round"/>')
    for i in range(1,len(pts)-1):
        x,y=pts[i]; 
        if pts[i-1][1]>y and pts[i+1][1]>y:
            # lit right face for peaks (sun on the right)
            if shade:
                nx,ny=pts[i+1]
                A(f'  <path d="M{x} {y} L{nx} {ny} L{nx} {base} L{x+(nx-x)*0.25:.0f} {base} Z" fill="{shade}" opacity="0.5"/>')
            if snow and y<snow[1]:
                px,py=pts[i-1]; nx,ny=pts[i+1]
                t=snow[0]
                l=(x+(px-x)*t, y+(py-y)*t); r=(x+(nx-x)*t, y+(ny-y)*t)
                A(f'  <path d="M{x} {y} L{r[0]:.0f} {r[1]:.0f} L{(x+r[0])/2+6:.0f} {r[1]-6:.0f} L{x:.0f} {r[1]+4:.0f} L{(x+l[0])/2-4:.0f} {l[1]-8:.0f} L{l[0]:.0f} {l[1]:.0f} Z" fill="#f3d9e6"/>')
mountains(far,'#8d6a9a',snow=(0.32,480),shade='#b986a8')
near=[(-20,640),(120,590),(260,620),(380,570),(520,610),(640,580),(760,630),(900,600),(1020,560),(1150,610),(1260,590),(1380,640),(1500,600),(1640,560),(1760,600),(1940,580)]
mountains(near,'#6a5384',shade='#9c6f98')
# mist
A(f'  <rect x="0" y="560" width="{W}" height="140" fill="url(#niebla)"/>')

# far hills with tiny trees
farhills=[(-20,680),(200,650),(420,668),(700,640),(950,660),(1200,636),(1450,656),(1700,636),(1940,655)]
hill(farhills,'#7e8f6a')
def pine(x,y,h,col,trunk=None,dark=None,hl=None):
    w=h*0.42
    if trunk: A(f'  <rect x="{x-h*0.05:.1f}" y="{y-h*0.12:.1f}" width="{h*0.1:.1f}" height="{h*0.14:.1f}" fill="{trunk}"/>')
    A(f'  <path d="M{x:.1f} {y-h:.1f} L{x+w*0.55:.1f} {y-h*0.55:.1f} L{x+w*0.35:.1f} {y-h*0.55:.1f} L{x+w:.1f} {y-h*0.1:.1f} L{x-w:.1f} {y-h*0.1:.1f} L{x-w*0.35:.1f} {y-h*0.55:.1f} L{x-w*0.55:.1f} {y-h*0.55:.1f} Z" fill="{col}" stroke="{dark or col}" stroke-width="{2 if dark else 0}" stroke-linejoin="round"/>')
    if hl: A(f'  <path d="M{x:.1f} {y-h:.1f} L{x+w*0.55:.1f} {y-h*0.55:.1f} L{x+w*0.35:.1f} {y-h*0.55:.1f} L{x+w:.1f} {y-h*0.1:.1f} L{x:.1f} {y-h*0.1:.1f} Z" fill="{hl}" opacity="0.6"/>')
for x in [140,170,205,1250,1280,1320,1610,1640,1665,1700]:
    yb=660+ (12 if x<600 else 0)
    pine(x, 662 if x<600 else 652, random.uniform(34,48),'#5c6f55')

cxs=1150; cys=640
for (dx,w,h) in [(-34,18,44),(-14,30,30),(18,20,54),(40,16,36)]:
    A(f'  <rect x="{cxs+dx}" y="{cys-h}" width="{w}" height="{h+6}" fill="#6d6a7e"/>')
    for k in range(0,w-2,6): A(f'  <rect x="{cxs+dx+k}" y="{cys-h-5}" width="4" height="6" fill="#6d6a7e"/>')
A(f'  <path d="M{cxs+28} {cys-58} L{cxs+28} {cys-76} L{cxs+42} {cys-71} L{cxs+28} {cys-66}" fill="#c83a2e" stroke="#6d6a7e" stroke-width="2"/>')
A(f'  <rect x="{cxs+22}" y="{cys-36}" width="5" height="8" fill="#ffcf5a"/>')
# mid hills: left rises to the tower knoll
mid=[(-20,700),(120,640),(300,600),(440,612),(600,660),(820,676),(1060,672),(1300,676),(1520,655),(1720,672),(1940,650)]
hill(mid,'url(#colinaMedia)')
# light rim on mid hill tops
A(f'  <path d="{smooth(mid)}" fill="none" stroke="#a8c46a" stroke-width="5" opacity="0.6"/>')

# road centreline (from bottom right, winding to the tower)
cl=[(1660,1095),(1540,980),(1420,880),(1350,790),(1220,728),(1000,702),(780,694),(610,676),(520,646),(455,622),(410,612)]
widths=[260,215,170,130,90,64,44,32,24,18,14]
# smooth by resampling catmull-rom
def cr(pts,n=12):
    out=[]
    for i in range(len(pts)-1):
        p0=pts[i-1] if i>0 else pts[i]; p1=pts[i]; p2=pts[i+1]; p3=pts[i+2] if i+2<len(pts) else p2
        for k in range(n):
            t=k/n; t2=t*t; t3=t2*t
            x=0.5*((2*p1[0])+(-p0[0]+p2[0])*t+(2*p0[0]-5*p1[0]+4*p2[0]-p3[0])*t2+(-p0[0]+3*p1[0]-3*p2[0]+p3[0])*t3)
            y=0.5*((2*p1[1])+(-p0[1]+p2[1])*t+(2*p0[1]-5*p1[1]+4*p2[1]-p3[1])*t2+(-p0[1]+3*p1[1]-3*p2[1]+p3[1])*t3)
            out.append((x,y))
    out.append(pts[-1]); return out
pts=cr(cl); ws=[]
for i in range(len(cl)-1):
    for k in range(12): ws.append(widths[i]+(widths[i+1]-widths[i])*k/12)
ws.append(widths[-1])
L=[];R=[]
for i,(x,y) in enumerate(pts):
    a=pts[max(i-1,0)]; b=pts[min(i+1,len(pts)-1)]
    dx,dy=b[0]-a[0],b[1]-a[1]; n=math.hypot(dx,dy) or 1
    nx,ny=-dy/n,dx/n
    # flatten perspective: widen mostly horizontally
    w=ws[i]/2
    L.append((x+nx*w, y+ny*w*0.55)); R.append((x-nx*w, y-ny*w*0.55))
def poly(ptsL):
    return "M"+" L".join("%.1f %.1f"%p for p in ptsL)+" Z"
A(f'  <path d="{poly(L+R[::-1])}" fill="#9c6a3e" stroke="#7a4e2c" stroke-width="6" stroke-linejoin="round"/>')
Li=[];Ri=[]
for i,(x,y) in enumerate(pts):
    Li.append((L[i][0]*0.85+x*0.15, L[i][1]*0.85+y*0.15)); Ri.append((R[i][0]*0.85+x*0.15, R[i][1]*0.85+y*0.15))
A(f'  <path d="{poly(Li+Ri[::-1])}" fill="url(#camino)"/>')
# wheel ruts
for f in (0.4,-0.4):
    rp=[(x+(L[i][0]-x)*f, y+(L[i][1]-y)*f) for i,(x,y) in enumerate(pts)][:70]
    A(f'  <path d="M'+" L".join("%.1f %.1f"%p for p in rp)+'" fill="none" stroke="#b98350" stroke-width="4" stroke-linecap="round" opacity="0.55"/>')
# pebbles on the road near the bottom
for (x,y,r) in [(1560,1040,9),(1470,960,7),(1410,905,6),(1600,1010,5),(1380,850,5)]:
    A(f'  <ellipse cx="{x}" cy="{y}" rx="{r*1.4}" ry="{r}" fill="#f3d3a0" stroke="#a8723e" stroke-width="2"/>')

# ---- the watchtower on the left knoll ----
tx=312; base=612
A('  <g>')
# knoll shadow/foundation rocks
A(f'  <path d="M{tx-120} {base+14} C{tx-100} {base-8} {tx+100} {base-8} {tx+124} {base+14} Z" fill="#4d7a3e"/>')
A(f'  <ellipse cx="{tx-60}" cy="{base+4}" rx="130" ry="14" fill="#2d5530" opacity="0.5"/>')
# tower body: slightly tapered
bl,br=tx-78,tx+78; tl,tr=tx-66,tx+66; top=300
A(f'  <path d="M{bl} {base} L{tl} {top} L{tr} {top} L{br} {base} Z" fill="url(#piedraSombra)"/>')
A(f'  <path d="M{tx+6} {base} L{tx+4} {top} L{tr} {top} L{br} {base} Z" fill="url(#piedraLuz)"/>')
# stone courses
random.seed(3)
y=top+14; row=0
while y<base-4:
    hgt=random.choice([22,26,24])
    yl=y; y2=min(y+hgt,base)
    A(f'  <path d="M{tx-66-12*(yl-top)/(base-top):.1f} {yl} L{tx+66+12*(yl-top)/(base-top):.1f} {yl}" stroke="#4a4560" stroke-width="2.5" opacity="0.55"/>')
    # vertical joints
    off= 0 if row%2==0 else 22
    for jx in range(tx-60+off, tx+60, 44):
        A(f'  <path d="M{jx} {yl} L{jx} {y2}" stroke="#4a4560" stroke-width="2.5" opacity="0.45"/>')
    y=y2; row+=1
# a few highlighted stones on the lit side
A(f'  <path d="M{tl+14} {top} L{bl+16} {base} L{bl} {base} L{tl} {top} Z" fill="#4a4560" opacity="0.35"/>')
# rim light on right edge
A(f'  <path d="M{tr-2} {top+4} L{br-3} {base}" stroke="#ffc98a" stroke-width="5" stroke-linecap="round" opacity="0.9"/>')
# outline
A(f'  <path d="M{bl} {base} L{tl} {top} L{tr} {top} L{br} {base}" fill="none" stroke="#332c44" stroke-width="5" stroke-linejoin="round"/>')
# door
A(f'  <path d="M{tx-22} {base} L{tx-22} {base-50} C{tx-22} {base-78} {tx+22} {base-78} {tx+22} {base-50} L{tx+22} {base} Z" fill="#5a3220" stroke="#2c1a12" stroke-width="4"/>')
A(f'  <path d="M{tx} {base-72} L{tx} {base} M{tx-11} {base-64} L{tx-11} {base} M{tx+11} {base-64} L{tx+11} {base}" stroke="#3e2216" stroke-width="2.5"/>')
A(f'  <circle cx="{tx+14}" cy="{base-30}" r="3" fill="#eaa93a"/>')
# steps
A(f'  <rect x="{tx-34}" y="{base-4}" width="68" height="10" rx="3" fill="#8d8598" stroke="#332c44" stroke-width="3"/>')
# windows with warm light
for (wx,wy) in [(tx,470),(tx-40,372),(tx+40,372)]:
    A(f'  <circle cx="{wx}" cy="{wy}" r="30" fill="url(#ventana)"/>')
    A(f'  <path d="M{wx-8} {wy+16} L{wx-8} {wy-8} C{wx-8} {wy-20} {wx+8} {wy-20} {wx+8} {wy-8} L{wx+8} {wy+16} Z" fill="#ffcf5a" stroke="#2c1a12" stroke-width="3.5"/>')
    A(f'  <path d="M{wx-8} {wy+2} L{wx+8} {wy+2}" stroke="#b8741c" stroke-width="2"/>')
# hanging banner on the tower face
A(f'  <rect x="{tx-24}" y="312" width="48" height="8" rx="3" fill="#6b3b1c" stroke="#2c1a12" stroke-width="3"/>')
A(f'  <path d="M{tx-17} 318 L{tx+17} 318 L{tx+17} 418 L{tx} 404 L{tx-17} 418 Z" fill="#b8322a" stroke="#5e1410" stroke-width="3" stroke-linejoin="round"/>')
A(f'  <path d="M{tx+2} 320 L{tx+15} 320 L{tx+15} 414 L{tx+2} 405 Z" fill="#d8473a"/>')
A(f'  <path d="M{tx-11} 326 L{tx-11} 402 M{tx+11} 326 L{tx+11} 402" stroke="#eaa93a" stroke-width="2.5"/>')
A(f'  <path d="M{tx} 346 L{tx+8} 358 L{tx} 370 L{tx-8} 358 Z" fill="#f6c244" stroke="#6e3c12" stroke-width="2" stroke-linejoin="round"/>')
# corbels + battlement platform
ptop=262
A(f'  <path d="M{tl-14} {top} L{tr+14} {top} L{tr+14} {ptop} L{tl-14} {ptop} Z" fill="#8a8098" stroke="#332c44" stroke-width="5" stroke-linejoin="round"/>')
A(f'  <path d="M{tx+6} {top-3} L{tr+12} {top-3} L{tr+12} {ptop+3} L{tx+6} {ptop+3} Z" fill="#cdb0a0"/>')
for cx_ in range(tl-4, tr+8, 22):
    A(f'  <path d="M{cx_} {top} L{cx_+12} {top} L{cx_+9} {top+16} L{cx_+3} {top+16} Z" fill="#6e6682" stroke="#332c44" stroke-width="3" stroke-linejoin="round"/>')
A(f'  <path d="M{tl-14} {ptop+12} L{tr+14} {ptop+12}" stroke="#332c44" stroke-width="3" opacity="0.6"/>')
# merlons
mw=22; gap=14; x0=tl-14
mx=x0
while mx+mw<=tr+14+1:
    lit = mx>tx
    A(f'  <rect x="{mx}" y="{ptop-30}" width="{mw}" height="32" rx="3" fill="{"#cdb0a0" if lit else "#8a8098"}" stroke="#332c44" stroke-width="4" stroke-linejoin="round"/>')
    mx+=mw+gap
# flag pole (its cloth waves in frames of its own, below)
px=tx-40; ptopole=88
A(f'  <path d="M{px} {ptop-28} L{px} {ptopole}" stroke="#4a2c1a" stroke-width="7" stroke-linecap="round"/>')
A(f'  <circle cx="{px}" cy="{ptopole-6}" r="8" fill="#f2c04e" stroke="#6e3c12" stroke-width="3"/>')
A('  </g>')
paisaje=o
# beacon fire inside the battlement: frames of a flickering flame, and its glow. The flame's
# picture is cut so that its base is the middle of its bottom edge.
LLAMAS=[(0,0,0),(-6,6,-3),(4,-7,2),(7,3,4),(-3,-3,-2)]  # tip sideways, tip higher, sway
for k,(dx,dh,sw) in enumerate(LLAMAS):
    capa(f'llama{k}',(tx-40,ptop-110,80,90))
    t=ptop-84-dh
    A(f'  <path d="M{tx-16} {ptop-26} C{tx-20+sw} {ptop-52} {tx-4+dx*0.5+sw:.1f} {ptop-60-dh*0.5:.1f} {tx+dx} {t} C{tx+8+dx*0.5+sw:.1f} {ptop-62-dh*0.5:.1f} {tx+22+sw} {ptop-50} {tx+16} {ptop-26} Z" fill="#ff8a2a" stroke="#a8401a" stroke-width="3" stroke-linejoin="round"/>')
    A(f'  <path d="M{tx-7} {ptop-26} C{tx-9+sw*0.6:.1f} {ptop-42} {tx+dx*0.3+sw*0.6:.1f} {ptop-48-dh*0.3:.1f} {tx+2+dx*0.6:.1f} {ptop-60-dh*0.6:.1f} C{tx+6+sw*0.6:.1f} {ptop-46} {tx+12} {ptop-40} {tx+8} {ptop-26} Z" fill="#ffe07a"/>')
    if k%2==1:  # a spark leaving the tip
        A(f'  <circle cx="{tx+dx*1.6+4:.1f}" cy="{t-10}" r="2.5" fill="#ffd54a"/>')
capa('brillo',(tx-70,ptop-114,140,140))
A(f'  <circle cx="{tx}" cy="{ptop-44}" r="70" fill="url(#ventana)"/>')
# the flag's cloth in ten frames of one wave running from the pole to the swallowtail: top
# and bottom edges ride the wave, ripples are shaded by their slope, the emblem follows.
BANDERAS=10
def ola(u,fase):
    return 9*u**1.2*math.sin(2*math.pi*1.3*u-fase)
def pendiente(u,fase):
    return (ola(u+0.01,fase)-ola(u-0.01,fase))/0.02
def borde(u0,u1,dy,fase,n):
    return [(px+3+167*(u0+(u1-u0)*i/n), ptopole+dy+ola(u0+(u1-u0)*i/n,fase)) for i in range(n+1)]
def trazo(pts):
    return "M"+" L".join("%.1f %.1f"%p for p in pts)
for k in range(BANDERAS):
    fase=2*math.pi*k/BANDERAS
    capa(f'bandera{k}',(px-4,ptopole-20,196,124))
    cola=(px+143, ptopole+44+ola(0.84,fase))  # the notch of the swallowtail
    arriba=borde(0,1.0,6,fase,24); abajo=borde(0,1.04,78,fase,24)
    tela=trazo(arriba)+" L%.1f %.1f L"%cola+trazo(abajo[::-1])[1:]+" Z"
    A(f'  <path d="{tela}" fill="#c83a2e"/>')
    # the darker lower band
    banda=trazo(borde(0,0.92,58,fase,23))+" L"+trazo(abajo[::-1])[1:]+" Z"  # meets the tail at 0.92
    A(f'  <path d="{banda}" fill="#8e2520"/>')
    # ripples: each strip lighter or darker as the cloth faces the light or turns away
    for i in range(20):
        u0=i*0.04; u1=u0+0.04
        m=pendiente((u0+u1)/2,fase)
        if abs(m)<3: continue
        col='#ffffff' if m<0 else '#2e0807'
        op=min(0.2,abs(m)/80)
        tira=trazo(borde(u0,u1,6,fase,2))+" L"+trazo(borde(u0,u1,78,fase,2)[::-1])[1:]+" Z"
        A(f'  <path d="{tira}" fill="{col}" opacity="{op:.2f}"/>')
    A(f'  <path d="{trazo(borde(0,0.88,20,fase,20))}" fill="none" stroke="#eaa93a" stroke-width="4" stroke-linecap="round"/>')
    A(f'  <path d="{tela}" fill="none" stroke="#5e1410" stroke-width="4" stroke-linejoin="round"/>')
    # small gold tower emblem on the flag
    ex=px+70; ey=ptopole+44+ola(0.4,fase)
    giro=math.degrees(math.atan(pendiente(0.4,fase)/167))
    A(f'  <g transform="rotate({giro:.1f} {ex} {ey:.1f})">')
    A(f'  <path d="M{ex-10} {ey+16:.1f} L{ex-8} {ey-6:.1f} L{ex-12} {ey-6:.1f} L{ex-12} {ey-14:.1f} L{ex-6} {ey-14:.1f} L{ex-6} {ey-10:.1f} L{ex-2} {ey-10:.1f} L{ex-2} {ey-14:.1f} L{ex+2} {ey-14:.1f} L{ex+2} {ey-10:.1f} L{ex+6} {ey-10:.1f} L{ex+6} {ey-14:.1f} L{ex+12} {ey-14:.1f} L{ex+12} {ey-6:.1f} L{ex+8} {ey-6:.1f} L{ex+10} {ey+16:.1f} Z" fill="#f6c244" stroke="#6e3c12" stroke-width="2" stroke-linejoin="round"/>')
    A('  </g>')
o=paisaje
# bushes at the tower foot
def bush(x,y,s,col,dark,hl):
    A(f'  <path d="M{x-s} {y} C{x-s*1.1} {y-s*0.7} {x-s*0.5} {y-s*1.1} {x-s*0.1} {y-s*0.8} C{x+s*0.2} {y-s*1.3} {x+s*1.0} {y-s*1.0} {x+s*0.9} {y-s*0.4} C{x+s*1.3} {y-s*0.3} {x+s*1.2} {y} {x+s} {y} Z" fill="{col}" stroke="{dark}" stroke-width="3" stroke-linejoin="round"/>')
    A(f'  <path d="M{x-s*0.6} {y-s*0.6} C{x-s*0.4} {y-s*0.9} {x-s*0.1} {y-s*0.9} {x} {y-s*0.75}" fill="none" stroke="{hl}" stroke-width="4" stroke-linecap="round"/>')
bush(230,622,30,'#4f8a3e','#2d5530','#8cc45a'); bush(440,626,24,'#4f8a3e','#2d5530','#8cc45a'); bush(470,640,18,'#5a9444','#2d5530','#9cd46a')

# distant round trees on the mid hills (right side)
def tree(x,y,s,col,dark,hl,trunk='#5a3a22'):
    A(f'  <rect x="{x-s*0.12:.1f}" y="{y-s*0.7:.1f}" width="{s*0.24:.1f}" height="{s*0.75:.1f}" rx="2" fill="{trunk}" stroke="#2c1a12" stroke-width="2.5"/>')
    A(f'  <circle cx="{x}" cy="{y-s*1.25:.1f}" r="{s*0.75:.1f}" fill="{col}" stroke="{dark}" stroke-width="3"/>')
    A(f'  <circle cx="{x+s*0.25:.1f}" cy="{y-s*1.4:.1f}" r="{s*0.35:.1f}" fill="{hl}" opacity="0.7"/>')
for (x,y,s) in [(1560,668,34),(1610,664,28),(1780,668,40),(1500,676,24),(1860,658,30)]:
    tree(x,y,s,'#4f8a3e','#2d5530','#9ccc66')

# ---- foreground hills ----
fl_=[(-20,800),(120,790),(300,830),(480,900),(560,1000),(600,1100)]
hill(fl_,'url(#colinaCerca)','#25482a',5)
fr=[(1380,1100),(1460,960),(1560,900),(1720,860),(1860,850),(1940,860)]
hill(fr,'url(#colinaCerca)','#25482a',5)
# soft centre foreground swell (kept plain for the button)
cen=[(560,1100),(620,1000),(800,960),(1000,950),(1200,965),(1360,1010),(1400,1100)]
hill(cen,'#356a34',extra=' opacity="0.55"')

# foreground trees & props
pine(70,820,190,'#2f6a3a','#5a3a22','#1c3f24','#4f9a4a')
pine(190,812,150,'#357a40','#5a3a22','#1c3f24','#5aa852')
pine(1830,870,200,'#2f6a3a','#5a3a22','#1c3f24','#4f9a4a')
tree(1720,880,70,'#3f8a3e','#1c3f24','#8cc45a')
tree(330,860,60,'#3f8a3e','#1c3f24','#8cc45a')
bush(430,920,40,'#4f9a44','#1c3f24','#9cd46a')
bush(1500,990,44,'#4f9a44','#1c3f24','#9cd46a')
bush(1640,920,30,'#5aa44a','#1c3f24','#a8dc72')
# fence along the road (right)
for i,(x,y) in enumerate([(1700,1000),(1640,935),(1585,880),(1535,830)]):
    h=60-i*8
    A(f'  <rect x="{x-5}" y="{y-h}" width="10" height="{h}" rx="2" fill="#8a5a32" stroke="#3e2414" stroke-width="3"/>')
A('  <path d="M1700 968 L1640 910 L1585 860 L1535 814" fill="none" stroke="#3e2414" stroke-width="9" stroke-linecap="round"/>')
A('  <path d="M1700 968 L1640 910 L1585 860 L1535 814" fill="none" stroke="#a8703e" stroke-width="4" stroke-linecap="round"/>')
# flowers & grass tufts on foreground corners
random.seed(11)
for (x,y) in [(40,1000),(120,960),(260,990),(380,1040),(1560,1060),(1700,1020),(1820,990),(1880,1050),(230,900)]:
    A(f'  <path d="M{x-14} {y} Q{x-10} {y-20} {x-4} {y-26} Q{x-4} {y-10} {x} {y} Q{x+3} {y-18} {x+10} {y-24} Q{x+8} {y-8} {x+14} {y} Z" fill="#6cb04a" stroke="#1c3f24" stroke-width="2" stroke-linejoin="round"/>')
for (x,y,c) in [(90,990,'#ffd54a'),(300,1010,'#ff8aa0'),(1620,1050,'#ffd54a'),(1790,1010,'#ffffff'),(180,1050,'#ffffff'),(1860,1000,'#ff8aa0')]:
    for a in range(0,360,72):
        r=math.radians(a)
        A(f'  <circle cx="{x+7*math.cos(r):.1f}" cy="{y+7*math.sin(r):.1f}" r="5" fill="{c}" stroke="#6e3c12" stroke-width="1.2"/>')
    A(f'  <circle cx="{x}" cy="{y}" r="4" fill="#e89a1e"/>')
# birds
for (x,y,s) in [(1560,250,14),(1610,220,10),(1660,270,12),(300,320,10)]:
    A(f'  <path d="M{x-s} {y} Q{x-s/2} {y-s*0.6} {x} {y} Q{x+s/2} {y-s*0.6} {x+s} {y}" fill="none" stroke="#2a1f3e" stroke-width="3" stroke-linecap="round"/>')
# vignette
capa('vineta')
A(f'  <rect x="0" y="0" width="{W}" height="{H}" fill="url(#vineta)"/>')
os.makedirs(PICTURES + '/titulo', exist_ok=True)
for nombre,(x,y,w,h),cuerpo in capas:
    cabeza=[f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{x} {y} {w} {h}">',
            '<!-- Generated by tools/pantallas/fondo.py: change the generator, not this file -->',DEFS]
    open(PICTURES + f'/titulo/{nombre}.svg','w').write('\n'.join(cabeza+cuerpo+['</svg>'])+'\n')
