#!/usr/bin/env python3
"""Builds the installer's payload: a plain ZIP of the suite, the same bytes
for the same inputs (sorted entries, one fixed date, MS-DOS host, archive or
folder attribute only, no extra fields).

  make_payload.py --out payload.zip --manifest payload.manifest \
      NAME=FILE ... --tree PREFIX=DIR ... [--skip DIR ...]
  make_payload.py --names payload_names.lst NAME=FILE ... --tree PREFIX=DIR ... [--skip DIR ...]

Names are stored in GBK. A manifest line per file entry, "NAME<TAB>FILE", lets tests compare what an
install wrote with what went in. With --names only the entry names are written, in
the form of the install folder's record of the suite's files: the uninstaller
carries them for an install folder that has no record."""
import argparse
import os
import sys
import zipfile

FIXED_DATE = (2016, 12, 6, 0, 0, 0)
RECORD_HEADER = b"ZQSETUP FILES 1\r\n"


class GbkZipInfo(zipfile.ZipInfo):
    """Names in GBK without the UTF-8 flag, as the programs' ANSI code page reads them."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("gbk"), self.flag_bits


def entry(name, is_dir):
    info = GbkZipInfo(name, date_time=FIXED_DATE)
    info.create_system = 0
    info.create_version = 20
    info.extract_version = 20
    info.external_attr = 0x10 if is_dir else 0x20
    info.compress_type = zipfile.ZIP_STORED if is_dir else zipfile.ZIP_DEFLATED
    return info


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out")
    parser.add_argument("--manifest")
    parser.add_argument("--names", help="write the entry names only, as a record")
    parser.add_argument("--tree", action="append", default=[])
    parser.add_argument("--skip", action="append", default=[], help="a folder inside a tree to leave out")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()

    files = {}
    folders = set()
    for spec in args.files:
        name, path = spec.split("=", 1)
        files[name] = path
    for spec in args.tree:
        prefix, root = spec.split("=", 1)
        skip = {os.path.realpath(d) for d in args.skip}
        for folder, dirs, names in os.walk(root):
            dirs[:] = sorted(d for d in dirs if os.path.realpath(os.path.join(folder, d)) not in skip)
            rel = os.path.relpath(folder, root).replace(os.sep, "/")
            base = prefix if rel == "." else prefix + "/" + rel
            folders.add(base + "/")
            for n in names:
                files[base + "/" + n] = os.path.join(folder, n)
    for name in list(files):
        parts = name.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            folders.add("/".join(parts[:i]) + "/")
    if args.names:
        with open(args.names, "wb") as n:
            n.write(RECORD_HEADER + b"".join(e.encode("gbk") + b"\r\n" for e in sorted(folders | set(files))))
        return
    if not args.out or not args.manifest:
        sys.exit("make_payload: --out and --manifest are needed")
    for name, path in files.items():
        if not os.path.isfile(path):
            sys.exit("make_payload: missing %s (%s)" % (path, name))

    tmp = args.out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        for name in sorted(folders | set(files)):
            if name in files:
                with open(files[name], "rb") as f:
                    z.writestr(entry(name, False), f.read(), compresslevel=9)
            else:
                z.writestr(entry(name, True), b"")
    os.replace(tmp, args.out)
    # GBK, like the names: the tests read it through the ANSI code page.
    with open(args.manifest, "w", encoding="gbk") as m:
        for name in sorted(files):
            m.write("%s\t%s\n" % (name, os.path.abspath(files[name])))


if __name__ == "__main__":
    main()
