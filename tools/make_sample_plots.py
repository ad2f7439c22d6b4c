#!/usr/bin/env python3
"""Writes the bundled sample plots that show the stroke font:
samples/font-sheet.plt (every glyph, large) and samples/labels.plt (sizes,
directions, slant, national character sets, symbols, user characters).
Render them with build/viewer/hpgl-to-png PLOT PNG, or show them with mirtan."""
import os

ETX = "\x03"
here = os.path.dirname(os.path.abspath(__file__))
samples = os.path.join(here, "..", "samples")


def label(text):
    return "LB" + text + ETX


def font_sheet():
    out = ["IN;SP1;"]
    out.append("PA300,7250;SI0.3,0.45;" + label("Stroke font: codes 33 to 175"))
    codes = list(range(33, 176))
    rows = [codes[i:i + 16] for i in range(0, len(codes), 16)]
    y = 6500
    for row in rows:
        out.append("SP2;SI0.16,0.24;PA300,%d;" % (y + 80) + label("%3d" % row[0]))
        out.append("SP1;SI0.5,0.75;PA1300,%d;" % y)
        out.append("LB" + "".join(chr(c) for c in row) + ETX)
        y -= 760
    return "".join(out)


def labels_sheet():
    out = ["IN;SP1;"]
    out.append("PA400,7100;SI0.4,0.6;" + label("HP-GL labels"))
    out.append("SP2;PA400,6400;SI0.2,0.3;" + label("Sizes: ") + "SI0.3,0.45;" + label("larger ")
               + "SI0.45,0.7;" + label("and larger"))
    out.append("SP3;PA400,5500;SI0.25,0.4;SL0.5;" + label("Slanted text, SL 0.5") + "SL;")
    out.append("SP4;PA400,4700;" + label("Two lines with" + "\r\n" + "CR and LF"))
    out.append("SP5;PA7800,3200;DI1,1;" + label("Direction 45") + "DI0,1;PA9600,1200;"
               + label("Upwards") + "DI;")
    # National sets (see hpgl/stroke_font.cpp): German, French, Spanish,
    # Danish/Norwegian; accents follow the letter they belong to.
    out.append("SP6;PA400,3300;CS1;" + label("Set 1: Gr|^e, [rger, \\l, ]ber, {hnlich"))
    out.append("PA400,2700;CS2;" + label("Set 2: caf], gar\\on, [ la, c~ur, fe^te, nai{ve"))
    out.append("PA400,2100;CS3;" + label("Set 3: Espa`a, ]Que_?, [Hola!, 20^C, #a"))
    out.append("PA400,1500;CS4;" + label("Set 4: K`benhavn, ]rhus, \\resund, #ble") + "CS0;")
    out.append("SP7;SI0.3,0.45;PA400,700;" + label("Symbols:") + "SM*;PA3000,800,3600,1000,4200,800;SM;")
    out.append("PU4800,700;" + label("User character: ") + "UC99,4,8,-99,0,-8,99,-4,8;")
    return "".join(out)


for name, text in (("font-sheet.plt", font_sheet()), ("labels.plt", labels_sheet())):
    with open(os.path.join(samples, name), "w", encoding="latin-1", newline="") as f:
        f.write(text)
