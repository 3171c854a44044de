"""Reads a .docx with python-docx and prints what a reader sees, as JSON: the paragraphs in
order (text, right to left, alignment, inline pictures), the inline pictures' sizes and the
page size. Used by the tests of the Word export."""
import json
import sys

import docx
from docx.oxml.ns import qn

document = docx.Document(sys.argv[1])
paragraphs = []
for p in document.paragraphs:
    ppr = p._p.pPr
    paragraphs.append({
        "text": p.text,
        "bidi": ppr is not None and ppr.find(qn("w:bidi")) is not None,
        "justified": p.alignment is not None and p.alignment == docx.enum.text.WD_ALIGN_PARAGRAPH.JUSTIFY,
        "rtlRuns": all(r._r.rPr is not None and r._r.rPr.find(qn("w:rtl")) is not None for r in p.runs),
        "pictures": len(p._p.findall(".//" + qn("wp:inline"))),
    })
section = document.sections[0]
print(json.dumps({
    "paragraphs": paragraphs,
    "pictures": [{"width": s.width, "height": s.height, "type": s.type} for s in document.inline_shapes],
    "pageWidth": section.page_width,
    "textWidth": section.page_width - section.left_margin - section.right_margin,
    "imageParts": [r.target_part.content_type for r in document.part.rels.values() if "image" in r.reltype],
}, ensure_ascii=False))
