#!/usr/bin/env python3
"""A local HTTPS update service for the update tests (test equipment).

Serves, under the certificate it is given:
  /nqrVersion/checkVersion  the body of <dir>/reply.json (and logs the request line and its
                            Content-Type to <dir>/requests.log)
  /download/whole           <dir>/payload.bin with its Content-Length
  /download/slow            the same, in slices with pauses between them
  /download/short           announces the whole length, sends half, closes
  /download/nolength        the whole file without a Content-Length
Writes the port it listens on to --port-file once it is ready."""
import argparse
import http.server
import os
import ssl
import time


def make_handler(root):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"  # one request per connection, closed after it

        def log_message(self, *args):
            pass

        def send_body(self, body, length=None, pause=0.0, cut=None):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if length is not None:
                self.send_header("Content-Length", str(length))
            self.end_headers()
            data = body if cut is None else body[:cut]
            step = max(1, len(data) // 12) if pause else len(data) or 1
            for i in range(0, len(data), step):
                self.wfile.write(data[i:i + step])
                self.wfile.flush()
                if pause:
                    time.sleep(pause)

        def do_GET(self):
            path = self.path.split("?", 1)[0]
            if path == "/nqrVersion/checkVersion":
                with open(os.path.join(root, "requests.log"), "a", encoding="utf-8") as log:
                    log.write("%s %s\n" % (self.path, self.headers.get("Content-Type", "")))
                with open(os.path.join(root, "reply.json"), "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "application/json; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            payload_path = os.path.join(root, "payload.bin")
            with open(payload_path, "rb") as f:
                payload = f.read()
            if path == "/download/whole":
                self.send_body(payload, len(payload))
            elif path == "/download/slow":
                self.send_body(payload, len(payload), pause=0.25)
            elif path == "/download/short":
                self.send_body(payload, len(payload), cut=len(payload) // 2)
            elif path == "/download/nolength":
                self.send_body(payload)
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
