#!/usr/bin/env python3
"""Adds bookmarks to a manual PDF, which QPdfWriter cannot write:
    add_outline.py <in.pdf> <headings.json> <out.pdf>
headings.json: [{"title": ..., "level": 1 or 2, "page": index from 0}, ...]
"""
import json
import os
import sys

import pikepdf


def main(source, headings_path, target):
    with open(headings_path, encoding="utf-8") as f:
        headings = json.load(f)
    partial = target + ".part"
    with pikepdf.open(source) as pdf:
        with pdf.open_outline() as outline:
            outline.root.clear()
            chapter = None
            for heading in headings:
                item = pikepdf.OutlineItem(heading["title"], heading["page"])
                if heading["level"] > 1 and chapter is not None:
                    chapter.children.append(item)
                else:
                    chapter = item
                    outline.root.append(item)
        pdf.Root.PageMode = pikepdf.Name.UseOutlines
        pdf.save(partial)
    os.replace(partial, target)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: add_outline.py <in.pdf> <headings.json> <out.pdf>")
    main(*sys.argv[1:])
