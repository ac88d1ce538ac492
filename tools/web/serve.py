#!/usr/bin/env python3
"""Serves a built web version (a folder of static files) on a loopback port.

usage: serve.py FOLDER [PORT] [--config FILE]
PORT 0 (the default) takes a free one, as does a taken PORT. --config serves FILE as the page's
config.json (in place of one in FOLDER); it is read at each request, so it may be written later.
Prints "Serving FOLDER at http://127.0.0.1:PORT/" once it listens; Ctrl-C stops it.
"""
import argparse
import functools
import http.server
import os


class Handler(http.server.SimpleHTTPRequestHandler):
    config = None  # the file served as /config.json, if any
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
    }

    def translate_path(self, path):
        if self.config and path.split("?", 1)[0] == "/config.json":
            return self.config
        return super().translate_path(path)

    def send_head(self):
        # A pre-compressed FILE.gz beside FILE goes out as FILE with gzip content encoding.
        path = self.translate_path(self.path)
        gz = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or not os.path.isfile(path) or not os.path.isfile(gz):
            return super().send_head()
        try:
            f = open(gz, "rb")
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

    def end_headers(self):
        # Every load takes the files just built.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # quiet: the game's own console says what happens


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=0)
    parser.add_argument("--config")
    options = parser.parse_args()
    folder, port = options.folder, options.port
    Handler.config = os.path.abspath(options.config) if options.config else None
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        print(f"Port {port} is not free ({error.strerror}); taking another", flush=True)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    with server:
        print(f"Serving {folder} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
