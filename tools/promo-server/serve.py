#!/usr/bin/env python3
"""Local promotion server: serves the feeds, their pictures and the house adverts over HTTPS.

    python3 tools/promo-server/serve.py --port PORT --cert-dir DIR [--fault MODE]

At start it makes a self-signed certificate for 127.0.0.1 in DIR (openssl), listens on
127.0.0.1:PORT (0 picks a free port) and prints, as its first line on standard output,

    ready https://127.0.0.1:PORT/ ca=DIR/cert.pem

once it accepts connections. It serves the files of content/promo/; in the XML and JSON files
"{host}" becomes the server's own address, so the feeds point at pictures it serves.

Fault modes, applied to every answer:
    none       answer normally
    404, 500   that HTTP status with a short error page
    slow       wait 10 s before answering
    truncated  declare the whole length, send half of the body, close
    malformed  an answer that does not parse: XML and JSON cut off mid-element, pictures whose
               header is kept and whose pixel data is scrambled
    huge       a 100 MB body of no declared length (sent until the client stops reading)

Two paths help test redirects, whatever the file:
    /redirect/PATH        302 to https://127.0.0.1:PORT/PATH
    /redirect-http/PATH   302 to http://127.0.0.1:PORT/PATH (which a client must refuse)

It runs until interrupted (SIGINT or SIGTERM). Only the loopback address is served.
"""
import argparse
import http.server
import os
import signal
import ssl
import subprocess
import sys
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "promo"))
FAULTS = ("none", "404", "500", "slow", "truncated", "malformed", "huge")
TYPES = {".xml": "text/xml; charset=utf-8", ".json": "application/json", ".png": "image/png",
         ".jpg": "image/jpeg", ".svg": "image/svg+xml"}
HUGE_BYTES = 100 * 1024 * 1024
SLOW_SECONDS = 10


def make_certificate(cert_dir):
    os.makedirs(cert_dir, exist_ok=True)
    cert = os.path.join(cert_dir, "cert.pem")
    key = os.path.join(cert_dir, "key.pem")
    try:
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-days", "7", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
             "-keyout", key, "-out", cert],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    except FileNotFoundError:
        sys.exit("serve.py: openssl is not installed (scripts/install-deps.sh installs it)")
    except subprocess.CalledProcessError as e:
        sys.exit("serve.py: openssl could not make a certificate: " + e.stderr.decode(errors="replace").strip())
    return cert, key


def malformed(path, body):
    if path.endswith((".xml", ".json")):
        return body[: max(1, len(body) // 2)] + b"<game><na"
    if path.endswith(".png") and len(body) > 40:
        # Signature and IHDR (33 bytes) stay, so the declared size reads; the rest is noise.
        return body[:33] + bytes((b * 7 + 13) & 0xFF for b in body[33:])
    return b"\x00not what it claims to be\x00"


class Server(http.server.ThreadingHTTPServer):
    """Each connection's TLS handshake runs on its own thread, so a stalled or refused client
    never holds up the others."""
    daemon_threads = True
    context = None

    def finish_request(self, request, client_address):
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (OSError, ssl.SSLError):
            return  # the client did not trust us, or went away
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "PromoServer"
    sys_version = ""
    fault = "none"
    base = ""

    def log_message(self, *args):  # quiet: the tests read standard output
        pass

    def send_body(self, status, body, content_type, length=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.send_header("Connection", "close")
        self.end_headers()

    def do_GET(self):
        try:
            self.answer()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, TimeoutError):
            pass  # the client hung up (a size cap or a timeout on its side)

    def answer(self):
        path = self.path.split("?", 1)[0]
        if path.startswith("/redirect/"):
            return self.redirect(self.base + path[len("/redirect/"):])
        if path.startswith("/redirect-http/"):
            return self.redirect(self.base.replace("https://", "http://") + path[len("/redirect-http/"):])
        if self.fault == "slow":
            time.sleep(SLOW_SECONDS)
        if self.fault in ("404", "500"):
            status = int(self.fault)
            text = "<html><body><h1>%d</h1></body></html>" % status
            return self.send_body(status, text.encode(), "text/html")
        if self.fault == "huge":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b"<data>" + b"x" * (64 * 1024 - 6)
            for _ in range(HUGE_BYTES // len(chunk)):
                self.wfile.write(chunk)
            return None
        relative = os.path.normpath(path.lstrip("/"))
        full = os.path.join(ROOT, relative)
        if relative.startswith("..") or os.path.isabs(relative) or not os.path.isfile(full):
            return self.send_body(404, b"<html><body><h1>404</h1></body></html>", "text/html")
        with open(full, "rb") as f:
            body = f.read()
        extension = os.path.splitext(full)[1]
        if extension in (".xml", ".json"):
            body = body.replace(b"{host}", self.base.encode())
        if self.fault == "malformed":
            body = malformed(full, body)
        content_type = TYPES.get(extension, "application/octet-stream")
        if self.fault == "truncated":
            self.send_body(200, body[: len(body) // 2], content_type, length=len(body))
            self.wfile.flush()
            self.connection.shutdown(2)
            return None
        return self.send_body(200, body, content_type)


def main():
    parser = argparse.ArgumentParser(description="Serves the promotion feeds and house adverts over HTTPS.")
    parser.add_argument("--port", type=int, required=True, help="port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--cert-dir", required=True, help="folder for the generated certificate and key")
    parser.add_argument("--fault", default="none", choices=FAULTS, help="how every answer misbehaves")
    args = parser.parse_args()

    cert, key = make_certificate(args.cert_dir)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    Server.context = context
    server = Server(("127.0.0.1", args.port), Handler)
    port = server.server_address[1]
    Handler.fault = args.fault
    Handler.base = "https://127.0.0.1:%d/" % port

    def stop(signum, frame):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, stop)
    print("ready %s ca=%s" % (Handler.base, os.path.abspath(cert)), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
