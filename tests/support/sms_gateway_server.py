#!/usr/bin/python3
"""A stand-in for a paid text-message gateway: HTTPS on the loopback, bearer token checked.

Each accepted request is written to OUT/N.json (path, authorization, body). --mode slow answers
too late; a wrong token gets 401.
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--token", required=True)
    parser.add_argument("--mode", choices=["normal", "slow"], default="normal")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    lock = threading.Lock()
    counter = [0]

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if args.mode == "slow":
                time.sleep(60)
            if self.headers.get("Authorization") != "Bearer " + args.token:
                self.send_response(401)
                self.end_headers()
                return
            with lock:
                counter[0] += 1
                name = os.path.join(args.out, str(counter[0]))
            with open(name + ".json.part", "w", encoding="utf-8") as out:
                json.dump({"path": self.path, "body": body.decode("utf-8")}, out,
                          ensure_ascii=False)
            os.replace(name + ".json.part", name + ".json")
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            self.wfile.write(b'{"status":"ok"}')

        def log_message(self, *unused):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("ready", server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
