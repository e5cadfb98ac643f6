#!/usr/bin/env python3
"""Writes the map fuzzer's seeds (fuzz/seeds/map/) from the shipped maps: each map with its tile layers
in every encoding Tiled writes (a list, base64, base64 + zlib, base64 + gzip), and one with object
templates, tile objects and references between objects. Every seed loads fully in the harness's scene
(tests/fuzz checks it). Run again when the shipped maps change: python3 fuzz/seeds/make_map_seeds.py"""

import base64
import copy
import gzip
import json
import pathlib
import struct
import zlib

root = pathlib.Path(__file__).resolve().parents[2]
out = root / "fuzz" / "seeds" / "map"


def tile_layers(layers):
    for layer in layers:
        if layer["type"] == "tilelayer":
            yield layer
        elif layer["type"] == "group":
            yield from tile_layers(layer["layers"])


def encoded(the_map, how):
    m = copy.deepcopy(the_map)
    for layer in tile_layers(m["layers"]):
        raw = struct.pack("<%dI" % len(layer["data"]), *layer["data"])
        if how == "zlib":
            raw = zlib.compress(raw)
        elif how == "gzip":
            raw = gzip.compress(raw, mtime=0)
        layer["data"] = base64.b64encode(raw).decode()
        layer["encoding"] = "base64"
        if how != "base64":
            layer["compression"] = how
    return m


def objects(m):
    for layer in m["layers"]:
        if layer["type"] == "objectgroup":
            yield layer, layer["objects"]


def with_templates_and_references(the_map):
    m = copy.deepcopy(the_map)
    by_path = {}
    for layer, objs in objects(m):
        for o in objs:
            by_path[layer["name"] + "/" + o["name"]] = o["id"]
    next_id = max(by_path.values()) + 1
    for layer, objs in objects(m):
        for i, o in enumerate(objs):
            if o.get("type") == "Walker":
                objs[i] = {"id": o["id"], "template": "walker.tj", "x": o["x"], "y": o["y"]}
            for p in o.get("properties", []):
                if p["type"] == "string" and p["value"] in by_path and p["name"] != "Mouth/WarpPipe.nextScene":
                    p["type"] = "object"
                    p["value"] = by_path[p["value"]]
        if layer["name"] != "Scenery" and next_id not in by_path.values() and "tile_added" not in m:
            objs.append({"id": next_id, "template": "ground_tile.tj", "x": 32, "y": 64})
            m["tile_added"] = True
            next_id += 1
    # A group holding the scenery layer (which nothing names by path), as Tiled writes folders of layers.
    for i, layer in enumerate(m["layers"]):
        if layer["name"] == "Scenery":
            m["layers"][i] = {"type": "group", "id": 999, "name": "Folder", "layers": [layer]}
    m.pop("tile_added", None)
    m["nextobjectid"] = next_id
    return m


def main():
    out.mkdir(parents=True, exist_ok=True)
    for path in sorted((root / "assets" / "maps").glob("*/*.tmj")):
        the_map = json.loads(path.read_text())
        stem = path.parent.name + "_" + path.stem
        for how in ("list", "base64", "zlib", "gzip"):
            m = the_map if how == "list" else encoded(the_map, how)
            (out / f"{stem}_{how}.tmj").write_text(json.dumps(m, separators=(",", ":")))
        m = encoded(with_templates_and_references(the_map), "zlib")
        (out / f"{stem}_templates.tmj").write_text(json.dumps(m, separators=(",", ":")))


main()
