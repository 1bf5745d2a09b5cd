#!/usr/bin/env python3
"""A local HTTPS update service for the update tests (test equipment).

Serves, under the certificate it is given:
  /nqrVersion/checkVersion  the body of <dir>/reply.json; or, when <dir>/check.mode says so,
                            "drip": one byte every 0.2 s for up to 40 s, or
                            "headdrip": as /download/headdrip below, or
                            "huge": a 16 MiB body without a line break or a length, writing
                                    the number of bytes it got out before the client left to
                                    <dir>/huge_sent.txt (a small send buffer keeps that near what
                                    the client read)
                            "headflood": header lines without end for up to 60 s, writing the
                                    bytes it got out to <dir>/headflood_sent.txt once the client
                                    has left
  /download/whole           <dir>/payload.bin with its Content-Length
  /download/slow            the same, in slices with pauses between them
  /download/short           announces the whole length, sends half, closes
  /download/nolength        the whole file without a Content-Length
  /download/redirect        302 to /download/redirected on the same host, which serves the file
  /download/headdrip        a status line, then one byte of a header every 2 s for up to 40 s
  /download/headflood       as "headflood" above
Every request is logged to <dir>/requests.log as "<Host header> <path and query> <Content-Type>".
While a reply drips ("drip", "headdrip"), the client's connection is watched: the moment it
closes, its path is appended to <dir>/closed.log and the drip ends.
Writes the port it listens on to --port-file once it is ready."""
import argparse
import http.server
import os
import select
import socket
import ssl
import time

HUGE_BODY = 16 * 1024 * 1024


def make_handler(root):
    def read(name):
        try:
            with open(os.path.join(root, name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"  # one request per connection, closed after it

        def log_message(self, *args):
            pass

        def start_body(self, content_type, length=None, status=200):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            if length is not None:
                self.send_header("Content-Length", str(length))
            self.end_headers()

        def send_body(self, body, length=None, pause=0.0, cut=None):
            self.start_body("application/octet-stream", length)
            data = body if cut is None else body[:cut]
            step = max(1, len(data) // 12) if pause else len(data) or 1
            try:
                for i in range(0, len(data), step):
                    self.wfile.write(data[i:i + step])
                    self.wfile.flush()
                    if pause:
                        time.sleep(pause)
            except OSError:
                pass  # the client went (a download given up)

        def closed_within(self, seconds):
            """Waits up to `seconds` for the client to close its connection (a FIN or a reset,
            seen without reading); true, and the path logged, once it has."""
            watch = select.poll()
            watch.register(self.connection, select.POLLRDHUP | select.POLLHUP | select.POLLERR)
            if not watch.poll(seconds * 1000):
                return False
            self.note_closed()
            return True

        def note_closed(self):
            with open(os.path.join(root, "closed.log"), "a", encoding="utf-8") as log:
                log.write(self.path.split("?", 1)[0] + "\n")

        def drip_bytes(self, byte, every):
            deadline = time.monotonic() + 40
            try:
                while time.monotonic() < deadline:
                    self.wfile.write(byte)
                    self.wfile.flush()
                    if self.closed_within(every):
                        return
            except OSError:
                self.note_closed()

        def drip(self):
            self.start_body("application/json; charset=utf-8", 1000)
            self.drip_bytes(b" ", 0.2)

        def head_drip(self):
            self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Slow: ")
            self.drip_bytes(b"a", 2)

        def head_flood(self):
            self.wfile.write(b"HTTP/1.1 200 OK\r\n")
            sent, n = 0, 0
            deadline = time.monotonic() + 60
            try:
                while time.monotonic() < deadline:
                    block = b"".join(b"X-Flood-%d: %s\r\n" % (n + i, b"v" * 40) for i in range(1000))
                    n += 1000
                    self.wfile.write(block)
                    self.wfile.flush()
                    sent += len(block)
            except OSError:
                pass
            path = os.path.join(root, "headflood_sent.txt")
            with open(path + ".tmp", "w") as f:
                f.write(str(sent))
            os.replace(path + ".tmp", path)

        def huge(self):
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 65536)
            self.start_body("application/json; charset=utf-8")
            sent = 0
            block = b"x" * 65536
            try:
                while sent < HUGE_BODY:
                    self.wfile.write(block)
                    self.wfile.flush()
                    sent += len(block)
            except OSError:
                pass
            path = os.path.join(root, "huge_sent.txt")
            with open(path + ".tmp", "w") as f:
                f.write(str(sent))
            os.replace(path + ".tmp", path)

        def do_GET(self):
            with open(os.path.join(root, "requests.log"), "a", encoding="utf-8") as log:
                log.write("%s %s %s\n" % (self.headers.get("Host", ""), self.path, self.headers.get("Content-Type", "")))
            path = self.path.split("?", 1)[0]
            if path == "/nqrVersion/checkVersion":
                mode = read("check.mode").decode().strip()
                if mode == "drip":
                    self.drip()
                elif mode == "headdrip":
                    self.head_drip()
                elif mode == "huge":
                    self.huge()
                elif mode == "headflood":
                    self.head_flood()
                else:
                    body = read("reply.json")
                    self.start_body("application/json; charset=utf-8", len(body))
                    self.wfile.write(body)
                return
            payload = read("payload.bin")
            if path in ("/download/whole", "/download/redirected"):
                self.send_body(payload, len(payload))
            elif path == "/download/slow":
                self.send_body(payload, len(payload), pause=0.25)
            elif path == "/download/short":
                self.send_body(payload, len(payload), cut=len(payload) // 2)
            elif path == "/download/nolength":
                self.send_body(payload)
            elif path == "/download/headdrip":
                self.head_drip()
            elif path == "/download/headflood":
                self.head_flood()
            elif path == "/download/redirect":
                self.send_response(302)
                self.send_header("Location", "https://%s/download/redirected" % self.headers.get("Host", ""))
                self.send_header("Content-Length", "0")
                self.end_headers()
            else:
                self.send_error(404)

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(args.root))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
