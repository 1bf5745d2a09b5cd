#!/usr/bin/env python3
"""Checks the order of the client's static objects from its link map.

The runtime runs the plain constructor list from its end to its start, so the objects
must appear in the list in the reverse of their wanted construction order; schema
registrations and the move to the client's own folder must sit in a prioritised list,
which runs before the plain one."""
import re
import sys

# Wanted construction order: the object file defining each global.
WANTED = [
    ("g_theme", "UiTheme.cpp.obj"),
    ("g_IniConfig", "IniConfig.cpp.obj"),
    ("g_strWizardText", "JpjlDlg.cpp.obj"),
    ("g_UserStore", "UserStore.cpp.obj"),
    ("g_ClientAsk", "ClientAskGlobal.cpp.obj"),
    ("g_UpdateInfo, theApp", "TavrinApp.cpp.obj"),
]


def main(path):
    plain, prioritised = [], []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"\s*\.ctors(\.\d+)?\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+(\S+)", line)
            if m:
                (prioritised if m.group(1) else plain).append(m.group(2))
    position = {}
    for name, obj in WANTED:
        hits = [i for i, entry in enumerate(plain) if entry.endswith(obj) or entry.endswith("(" + obj + ")")]
        if len(hits) != 1:
            print(f"{name}: {obj} found {len(hits)} times in the constructor list")
            return 1
        position[name] = hits[0]
    runs = sorted(position, key=lambda n: -position[n])
    wanted = [name for name, _ in WANTED]
    print("construction order:", " -> ".join(runs))
    if runs != wanted:
        print("wanted:            ", " -> ".join(wanted))
        return 1
    if not any(".pb.cc.obj" in entry for entry in prioritised):
        print("the schema registrations are not in the prioritised list")
        return 1
    if not any(entry.endswith("StartInOwnFolder.cpp.obj") for entry in prioritised):
        print("the move to the client's own folder is not in the prioritised list")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
