# SPDX-License-Identifier: GPL-3.0-or-later
LANES = [
 [(-90,805),(412,840),(596,637),(949,611),(972,225),(1250,200),(1655,837),(2050,1187)],
 [(-90,805),(435,800),(570,610),(925,585),(999,185),(1275,165),(1720,837),(2080,1187)],
 [(-90,805),(412,830),(596,637),(949,611),(972,238),(1292,190),(1927,-40)],
 [(-90,805),(390,798),(605,605),(975,590),(950,220),(1250,165),(1927,-40)],
]
import math
def seg_dist(px,py,ax,ay,bx,by):
    dx,dy=bx-ax,by-ay
    L=dx*dx+dy*dy
    t=max(0,min(1,((px-ax)*dx+(py-ay)*dy)/L)) if L else 0
    qx,qy=ax+t*dx,ay+t*dy
    return math.hypot(px-qx,py-qy)
def road_dist(x,y):
    best=1e9
    for l in LANES:
        for a,b in zip(l,l[1:]):
            d=seg_dist(x,y,a[0],a[1],b[0],b[1])
            if d<best: best=d
    return best
