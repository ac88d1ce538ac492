#!/usr/bin/env python3
"""Makes the web site around a linked game: the page, the service worker, the manifest, the icons
and the page's backdrop, all stamped with one build name.

usage: site.py SITE_FOLDER WEB_SOURCE_FOLDER ASSETS_FOLDER

The build name is a hash of the game's files (polygem.js, .wasm, .data) and of the page's own
sources, so each build that differs gets a name of its own. The page asks for the game's files
with "?v=BUILD" and the service worker keeps them under that name (tools/web/sw.js).
Run again on a changed site (a test's "new build"), it stamps the site anew.
"""
import hashlib
import json
import os
import shutil
import sys

GAME = ["polygem.js", "polygem.wasm", "polygem.data"]
PAGE_SOURCES = ["index.html", "sw.js", "manifest.webmanifest"]
ICONS = ["polygem-16.png", "polygem-32.png", "polygem-192.png", "polygem-512.png",
         "polygem-maskable-192.png", "polygem-maskable-512.png", "polygem.svg"]
BACKDROP = "backdrop.jpg"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    site, web, assets = sys.argv[1:]
    os.makedirs(os.path.join(site, "Icons"), exist_ok=True)
    for icon in ICONS:
        shutil.copyfile(os.path.join(assets, "Icons", icon), os.path.join(site, "Icons", icon))
    # The game's backdrop, behind the canvas at any window shape.
    sprites = os.path.join(assets, "Sprites")
    backdrop = next((os.path.join(sprites, n) for n in ("background.jpg", "background.png")
                     if os.path.isfile(os.path.join(sprites, n))), None)
    if backdrop is None:
        sys.exit("site.py: no background sprite in " + sprites)
    if backdrop.endswith(".jpg"):
        shutil.copyfile(backdrop, os.path.join(site, BACKDROP))
    elif shutil.which("convert"):
        os.system(f"convert '{backdrop}' -quality 90 '{os.path.join(site, BACKDROP)}'")
    else:
        sys.exit("site.py: the backdrop is a PNG and ImageMagick is missing")

    digest = hashlib.sha256()
    for name in GAME:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(f.read())
    for name in PAGE_SOURCES:
        with open(os.path.join(web, name), "rb") as f:
            digest.update(f.read())
    build = digest.hexdigest()[:12]

    files = ["index.html", "manifest.webmanifest", BACKDROP] + ["Icons/" + i for i in ICONS] + \
        [f"{name}?v={build}" for name in GAME]
    with open(os.path.join(web, "index.html"), encoding="utf-8") as f:
        page = f.read().replace("@BUILD@", build)
    with open(os.path.join(web, "sw.js"), encoding="utf-8") as f:
        worker = f.read().replace("@BUILD@", build).replace("@FILES@", json.dumps(files))
    for name, text in (("index.html", page), ("sw.js", worker)):
        with open(os.path.join(site, name + ".new"), "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(os.path.join(site, name + ".new"), os.path.join(site, name))
    shutil.copyfile(os.path.join(web, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))
    print(f"site.py: build {build} in {site}")


if __name__ == "__main__":
    main()
