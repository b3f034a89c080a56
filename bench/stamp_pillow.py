#!/usr/bin/python3
"""The same stamping as Quillmark's, written as a short script with Pillow: the background picture
on a button-face canvas of the picture box's size, the two coordinates in the same CJK font at 12
pixels in the overlay labels' colour, saved as a 24-bit BMP of the same 574,710 bytes.

  bench/stamp_pillow.py BACKGROUND.png FONT OUT.bmp [LONGITUDE LATITUDE]
"""
import sys

from PIL import Image, ImageDraw, ImageFont


def main():
    background, font_file, out = sys.argv[1:4]
    longitude = sys.argv[4] if len(sys.argv) > 4 else "35.123456"
    latitude = sys.argv[5] if len(sys.argv) > 5 else "115.123456"
    canvas = Image.new("RGB", (328, 584), (240, 240, 240))
    with Image.open(background) as picture:
        canvas.paste(picture.convert("RGB"), (0, 0))
    font = ImageFont.truetype(font_file, 12)
    draw = ImageDraw.Draw(canvas)
    draw.text((150, 110), longitude, font=font, fill=(196, 254, 167))
    draw.text((144, 128), latitude, font=font, fill=(196, 254, 167))
    canvas.save(out, "BMP")


if __name__ == "__main__":
    main()
