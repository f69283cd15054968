#!/usr/bin/env python3
"""A web server on the loopback address for tests of the game's transfers.

Serves the files of ROOT, and a few paths that misbehave on purpose:
  /slow/<seconds>/<file>   waits, then serves <file>
  /redirect/<address>      302 to the rest of the path (e.g. /redirect/ftp://127.0.0.1/x)
  POST to any path          appends the body as one line to ROOT/sent.jsonl and answers 200,
                           or answers 500 while a file ROOT/refuse-posts exists; a POST to
                           /slow/<seconds>/... waits that long first
Anything else that is not a file answers 404. Prints the port on the first line of standard
output, then serves until it is stopped or LIFETIME seconds have passed (it stops by itself).
Usage: local_web_server.py ROOT [LIFETIME]
"""
import http.server
import os
import sys
import threading
import time

ROOT = os.path.abspath(sys.argv[1])
LIFETIME = float(sys.argv[2]) if len(sys.argv) > 2 else 300.0


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/slow/"):
            _, _, seconds, rest = self.path.split("/", 3)
            time.sleep(float(seconds))
            self.path = "/" + rest
        elif self.path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", self.path[len("/redirect/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if self.path.startswith("/slow/"):
            time.sleep(float(self.path.split("/")[2]))
        if os.path.exists(os.path.join(ROOT, "refuse-posts")):
            self.send_response(500)
        else:
            with open(os.path.join(ROOT, "sent.jsonl"), "ab") as f:
                f.write(body + b"\n")
            self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
threading.Timer(LIFETIME, server.shutdown).start()
server.serve_forever()
