#!/usr/bin/env python3
"""Writes the fuzzers' dictionaries (fuzz/dictionaries/TARGET.dict): every key and short text of the
files the target reads, so a mutation can put in a word the loader knows. Run again when the formats
grow: python3 fuzz/seeds/make_dictionaries.py"""

import json
import pathlib

root = pathlib.Path(__file__).resolve().parents[2]
sources = {
    "map": list((root / "fuzz" / "seeds" / "map").glob("*.tmj")) + list((root / "assets" / "maps").rglob("*.ts[jx]"))
    + list((root / "fuzz" / "map_templates").glob("*.tj")),
    "scene": list((root / "assets" / "scenes").glob("*.json")) + list((root / "assets" / "resources").glob("*.json")),
    "settings": [root / "assets" / "project.json"],
}
extra = {
    "map": ["tilelayer", "objectgroup", "group", "imagelayer", "base64", "zlib", "gzip", "csv", "template",
            "source", "firstgid", "tilecount", "pixelsPerUnit", "object", "float", "int", "bool", "color",
            "file", "class", "point", "gid", "rotation", "infinite", "orientation", "isometric"],
    "scene": ["instance", "resource", "template", "overrides", "path", "index", "enabled", "map"],
    "settings": [],
}


def words(value, out):
    if isinstance(value, dict):
        for k, v in value.items():
            out.add(k)
            words(v, out)
    elif isinstance(value, list):
        for v in value:
            words(v, out)
    elif isinstance(value, str) and 0 < len(value) <= 32:
        out.add(value)


def quoted(word):
    text = json.dumps(word)  # the word as it stands in a JSON file, quotes included
    return '"' + "".join(c if 32 <= ord(c) < 127 and c not in '"\\' else "\\x%02x" % ord(c)
                         for c in text) + '"'


for target, files in sources.items():
    found = set(extra[target])
    for f in files:
        try:
            words(json.loads(f.read_text()), found)
        except ValueError:
            pass
    lines = [quoted(w) for w in sorted(found) if all(ord(c) < 128 for c in w)]
    (root / "fuzz" / "dictionaries" / f"{target}.dict").write_text(
        "# Words of the files the " + target + " fuzzer reads (fuzz/seeds/make_dictionaries.py)\n"
        + "\n".join(lines) + "\n")
