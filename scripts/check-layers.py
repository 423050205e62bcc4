#!/usr/bin/env python3
# The dependency picture: every folder-to-folder #include and library link,
# and any that runs up or sideways. A folder uses only those below it; the
# four window folders (menu, catalog, gallery, reading) do not use one another.
#   scripts/check-layers.py [source root]
import os, re, sys
root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
rank = {'platform': 0, 'platform/qt': 1, 'services': 1, 'resources': 1, 'forms': 2,
        'menu': 3, 'catalog': 3, 'gallery': 3, 'reading': 3, 'app': 4}
libs = {'platform': 'platform', 'platform_qt': 'platform/qt', 'services': 'services',
        'resources': 'resources', 'resources_drawing': 'resources', 'forms': 'forms',
        'menu': 'menu', 'catalog': 'catalog', 'gallery': 'gallery', 'reading': 'reading',
        'app_support': 'app', 'disc_check': 'app'}
def folder_of(rel):
    d = os.path.dirname(rel)
    if d.startswith('platform/qt'): return 'platform/qt'
    return d.split('/')[0]
bad = []
edges = set()
for d in rank:
    for dirpath, _, files in os.walk(os.path.join(root, d)):
        if d == 'platform' and '/qt' in dirpath[len(root):]: continue
        for f in files:
            p = os.path.join(dirpath, f)
            rel = os.path.relpath(p, root)
            src = folder_of(rel)
            if f.endswith(('.h', '.cpp')):
                for m in re.finditer(r'#include "([^"]+)"', open(p, encoding='utf-8', errors='replace').read()):
                    tgt = folder_of(m.group(1))
                    if tgt not in rank or tgt == src: continue
                    edges.add((src, tgt))
                    if rank[tgt] >= rank[src]: bad.append(f'{rel}: includes {m.group(1)}')
            elif f == 'CMakeLists.txt':
                for m in re.finditer(r'target_link_libraries\((\w+)([^)]*)\)', open(p).read()):
                    me = libs.get(m.group(1))
                    if me is None: continue
                    for t in m.group(2).split():
                        if t in libs and libs[t] != me:
                            edges.add((me, libs[t]))
                            if rank[libs[t]] >= rank[me]: bad.append(f'{rel}: {m.group(1)} links {t}')
for s, t in sorted(edges): print(f'{s} -> {t}')
print('\n'.join(bad) if bad else 'no include or link runs up or sideways')
sys.exit(1 if bad else 0)
