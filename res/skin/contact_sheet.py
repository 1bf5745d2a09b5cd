#!/usr/bin/env python3
"""Contact sheet of the rendered skin: every image on a checkerboard, labelled.

usage: contact_sheet.py SKINDIR OUTPUT.png   (needs ImageMagick's montage)
"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from render_skin import load_table

FONT = '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc'


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    skin, out = argv[1], argv[2]
    tool = shutil.which('montage')
    if not tool:
        print('montage not found; contact sheet skipped')
        return 0
    rows = load_table(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'images.tsv'))
    args = [tool]
    if os.path.exists(FONT):
        args += ['-font', FONT]
    args += ['-pointsize', '10', '-filter', 'point', '-background', '#6b7480', '-fill', 'white']
    for r in rows:
        label = '%s  %dx%d %s' % (r['file'], r['w'], r['h'], '' if r['margins'] == '-' else 'm' + r['margins'])
        args += ['-label', label, os.path.join(skin, r['file'])]
    args += ['-texture', 'pattern:checkerboard', '-geometry', '150x96+10+8', '-tile', '8x',
             '-define', 'png:exclude-chunks=date,time', out]
    return subprocess.call(args)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
