#!/usr/bin/python3
"""Reads an .xlsx workbook with openpyxl (an independent reader) and prints what the analysis tests check as
JSON: per sheet its name, size, frozen cell, merged ranges and every cell's value, type, fill, font colour and
boldness; and the active sheet's index."""
import json
import sys

import openpyxl


def colour(c):
    return c.rgb if c is not None and isinstance(c.rgb, str) else None


book = openpyxl.load_workbook(sys.argv[1])
out = {"active": book.index(book.active), "sheets": []}
for ws in book.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and c.fill.fill_type is None:
                continue
            cells[c.coordinate] = {
                "value": c.value if not isinstance(c.value, float) or c.value == c.value else None,
                "type": type(c.value).__name__,
                "fill": colour(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
                "font": colour(c.font.color) if c.font is not None else None,
                "bold": bool(c.font.bold) if c.font is not None else False,
            }
    out["sheets"].append({"name": ws.title, "max_row": ws.max_row, "max_column": ws.max_column,
                          "freeze": ws.freeze_panes, "merged": sorted(str(r) for r in ws.merged_cells.ranges),
                          "cells": cells})
json.dump(out, sys.stdout, ensure_ascii=False)
