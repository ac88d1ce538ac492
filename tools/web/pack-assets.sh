#!/usr/bin/env bash
# Makes the web build's copy of the assets, smaller to download than the desktop's:
#   - sprites are palette-quantised by pngquant with a quality floor; a sprite pngquant cannot
#     bring above the floor, or one that would not get smaller, stays as it is, and so do the
#     sprites named in WEB_KEEP_SPRITES (faint detail that a palette loses); every PNG is then
#     deflated again by zopflipng, which keeps its pixels exactly;
#   - the opaque pictures named in WEB_JPEG_SPRITES (smooth gradients, faint stars) become
#     NAME.jpg at a high JPEG quality without chroma subsampling (ImageMagick); the game looks
#     for NAME.jpg when there is no NAME.png;
#   - the font is cut down to the scripts and symbols the game draws (fontTools);
#   - music is encoded again at a lower Vorbis quality (sox); short sounds stay as they are.
# A missing tool leaves those files as they are. A file is redone when it or this script changed.
# usage: pack-assets.sh SOURCE_ASSETS OUTPUT_FOLDER
set -euo pipefail
src="$(cd "$1" && pwd)"
out="$2"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
# What each copy was made from (source hash and this script's), beside the folder, not in it.
stamps="$out.stamps"
self_hash="$(sha256sum < "$0" | cut -c1-16)"

# The backdrop's faint stars vanish in a 256-colour palette; as a JPEG at this quality they
# stay (about 50 dB, no pixel off by more than 9 of 255).
WEB_KEEP_SPRITES=" background.png "
WEB_JPEG_SPRITES=" background.png "
WEB_JPEG_QUALITY=94
WEB_PNG_QUALITY="80-98"
WEB_MUSIC_QUALITY=3
# Latin, Latin-1, Latin Extended-A, Greek, punctuation, currency, letterlike symbols, arrows,
# mathematical operators, shapes, miscellaneous symbols and dingbats.
WEB_FONT_UNICODES="U+0020-007E,U+00A0-017F,U+0370-03FF,U+2000-206F,U+20A0-20CF,U+2100-214F,\
U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-26FF,U+2700-27BF,U+FFFD"

# One thread per pngquant: the files themselves run in parallel, POLYGEM_JOBS at a time.
export OMP_NUM_THREADS=1

have() { command -v "$1" > /dev/null 2>&1; }
fonttools=""
for py in /usr/bin/python3 python3; do
  if "$py" -c 'import fontTools.subset' > /dev/null 2>&1; then fonttools="$py"; break; fi
done
have pngquant || echo "pack-assets: pngquant is missing; sprites are copied as they are"
have zopflipng || echo "pack-assets: zopflipng is missing; sprites keep their own compression"
have convert || echo "pack-assets: ImageMagick is missing; no sprite becomes a JPEG"
[ -n "$fonttools" ] || echo "pack-assets: fontTools is missing; fonts are copied as they are"

# Drops copies whose source is gone (a sprite's JPEG copy comes from its PNG).
(cd "$out" && find . -type f) | while read -r f; do
  from="$f"
  case "$f" in ./Sprites/*.jpg) from="${f%.jpg}.png" ;; esac
  [ -e "$src/$from" ] || rm -f "$out/$f"
done

pack_one() {
  local rel="$1" from="$src/$1" to="$out/$1" stamp="$stamps/$1" key
  key="$(sha256sum < "$from" | cut -c1-32) $self_hash"
  local name
  name="$(basename "$rel")"
  # An opaque picture on the JPEG list is written as NAME.jpg; a PNG beside it would come first.
  local jpeg=""
  if [[ "$rel" == Sprites/*.png && "$WEB_JPEG_SPRITES" == *" $name "* ]] && have convert; then
    if [ "$(convert "$from" -alpha extract -format '%[fx:minima]' info: 2> /dev/null)" = "1" ]; then
      jpeg="${to%.png}.jpg"
    else
      echo "pack-assets: $rel is not opaque; it stays a PNG"
    fi
  fi
  # The copy made, and the other form of the same sprite, left over from an earlier run.
  local made="${jpeg:-$to}" other=""
  if [[ "$rel" == Sprites/*.png ]]; then
    if [ -n "$jpeg" ]; then other="$to"; else other="${to%.png}.jpg"; fi
  fi
  [ -e "$made" ] && [ "$(cat "$stamp" 2> /dev/null)" = "$key" ] && return 0
  mkdir -p "$(dirname "$to")" "$(dirname "$stamp")"
  [ -n "$other" ] && rm -f "$other"
  local tmp="${made%.*}.packing.${made##*.}"
  rm -f "$tmp"
  case "$rel" in
    Sprites/*.png)
      if [ -n "$jpeg" ]; then
        convert "$from" -alpha off -strip -quality "$WEB_JPEG_QUALITY" -sampling-factor 1x1 "jpg:$tmp" 2> /dev/null || rm -f "$tmp"
      else
        local png="$from"
        if have pngquant && [[ "$WEB_KEEP_SPRITES" != *" $name "* ]]; then
          # Exit 98/99: would be larger / below the floor; the original is kept then.
          pngquant --quality="$WEB_PNG_QUALITY" --speed 3 --strip --skip-if-larger \
            --output "$tmp" -- "$from" 2> /dev/null && png="$tmp" || rm -f "$tmp"
        fi
        if have zopflipng; then
          zopflipng -y "$png" "$tmp.z" > /dev/null 2>&1 && mv "$tmp.z" "$tmp" || rm -f "$tmp.z"
        fi
      fi ;;
    Fonts/*.ttf)
      if [ -n "$fonttools" ]; then
        "$fonttools" -m fontTools.subset "$from" --unicodes="$WEB_FONT_UNICODES" \
          --layout-features='*' --output-file="$tmp" 2> /dev/null || rm -f "$tmp"
      fi ;;
    Music/*.ogg)
      if have sox; then
        sox "$from" -C "$WEB_MUSIC_QUALITY" "$tmp" 2> /dev/null || rm -f "$tmp"
        # The loop must keep its exact length; otherwise the original stays.
        if [ -s "$tmp" ] && [ "$(soxi -s "$tmp")" != "$(soxi -s "$from")" ]; then rm -f "$tmp"; fi
      fi ;;
  esac
  if [ -s "$tmp" ] && [ "$(stat -c %s "$tmp")" -lt "$(stat -c %s "$from")" ]; then
    mv "$tmp" "$made"
  else
    rm -f "$tmp" "$jpeg"
    cp "$from" "$to"
  fi
  echo "$key" > "$stamp"
}
export -f pack_one have
export src out stamps self_hash fonttools WEB_KEEP_SPRITES WEB_JPEG_SPRITES WEB_JPEG_QUALITY WEB_PNG_QUALITY WEB_MUSIC_QUALITY WEB_FONT_UNICODES

(cd "$src" && find . -type f -printf '%P\n') \
  | xargs -r -P "${POLYGEM_JOBS:-3}" -I{} bash -c 'pack_one "$1"' _ {}
echo "pack-assets: $(du -sb "$src" | cut -f1) bytes -> $(du -sb "$out" | cut -f1) bytes in $out"
