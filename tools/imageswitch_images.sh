#!/bin/sh
# Draws the six pictures of the two-state switch into resources/images/imageswitch/; run by hand after a change,
# and commit the pictures (the build uses them as they are). Needs Debian's imagemagick and fonts-noto-cjk.
#   tools/imageswitch_images.sh
set -eu

CONVERT=${CONVERT:-/usr/bin/convert}
FONT=${FONT:-Noto-Sans-CJK-SC}
OUT=$(dirname "$0")/../resources/images/imageswitch
GREEN='#2EB82E'
GREY='#B4B4B4'
WHITE='#FFFFFF'
mkdir -p "$OUT"

# A rounded pill 87 x 28 with a round knob and a word on the side the knob leaves free.
# pill <file> <colour> <knob x centre> <word> <word gravity> <word x offset>
pill() {
  "$CONVERT" -size 87x28 xc:none -fill "$2" -draw "roundrectangle 0,0 86,27 13,13" \
    -fill "$WHITE" -draw "circle $3,13.5 $(($3 + 11)),13.5" \
    -font "$FONT" -pointsize 12 -fill "$WHITE" -gravity "$5" -annotate "+$6+0" "$4" \
    PNG32:"$OUT/$1"
}

# A square-cornered bar 96 x 38: a white block on one side, the word on the other.
# bar <file> <colour> <block x from> <block x to> <word> <word gravity>
bar() {
  "$CONVERT" -size 96x38 xc:"$2" -fill "$WHITE" -draw "rectangle $3,3 $4,34" \
    -font DejaVu-Sans-Bold -pointsize 14 -fill "$WHITE" -gravity "$6" -annotate +8+0 "$5" \
    PNG32:"$OUT/$1"
}

pill btncheckon1.png "$GREEN" 72 "开启" West 12
pill btncheckoff1.png "$GREY" 14 "关闭" East 12
pill btncheckon2.png "$GREEN" 72 "已开启" West 6
pill btncheckoff2.png "$GREY" 14 "已关闭" East 6
bar btncheckon3.png "$GREEN" 3 40 "ON" East
bar btncheckoff3.png "$GREY" 55 92 "OFF" West
