#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An FTP server on 127.0.0.1 that serves QWK packets as a BBS does.

Fetching <id>.qwk when none is waiting answers "550 No QWK packet created
(no new messages)"; a packet downloaded whole is deleted; an uploaded .rep
replaces an earlier one. The tests start it, read "PORT <n>" from its first
line of output and end it by closing its standard input.

  qwk_ftp_server.py ROOT USER PASSWORD [--tls CERT KEY] [--read-only]
                    [--drop-download BYTES] [--drop-upload BYTES]
                    [--pause SECONDS] [--block BYTES]
"""

import argparse
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def same_name(path):
    """The entry of path's directory whose name matches in any letter case."""
    folder, name = os.path.split(path)
    try:
        for entry in os.listdir(folder):
            if entry.lower() == name.lower():
                return os.path.join(folder, entry)
    except OSError:
        pass
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--drop-download", type=int)
    parser.add_argument("--drop-upload", type=int)
    parser.add_argument("--pause", type=float, default=0.0,
                        help="seconds of pause before every block of data sent")
    parser.add_argument("--block", type=int, default=65536, help="the most bytes a block holds")
    args = parser.parse_args()
    logging.disable(logging.CRITICAL)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root,
                        perm="elr" if args.read_only else "elradfmw")

    base_handler = TLS_FTPHandler if args.tls else FTPHandler
    base_dtp = TLS_DTPHandler if args.tls else DTPHandler

    class DroppingDTP(base_dtp):
        """Closes both connections once its byte limit has passed."""

        def readable(self):
            # A client that opens the data connection before its RETR or
            # STOR (libcurl does) is taken for a closed one by pyftpdlib's
            # TLS data channel while its handshake is under way.
            if args.tls and not self.receive and not self._initialized:
                return self._ssl_want_read
            return super().readable()

        def drop(self):
            self.cmd_channel.close()
            self.close()

        def send(self, data):
            limit = args.drop_download
            if limit is not None and self.receive is False:
                left = limit - self.tot_bytes_sent
                if left <= 0:
                    self.drop()
                    return 0
                data = data[:left]
            if args.pause > 0 and self.receive is False:
                data = data[:args.block]
                time.sleep(args.pause)
            return super().send(data)

        def handle_read(self):
            super().handle_read()
            limit = args.drop_upload
            if limit is not None and self.tot_bytes_received >= limit:
                self.drop()

        handle_read_event = handle_read  # the name the I/O loop calls

    class QwkHandler(base_handler):
        dtp_handler = DroppingDTP
        use_sendfile = False
        banner = "Palvex test BBS"
        auth_failed_timeout = 0.1

        def ftp_RETR(self, file):
            file = same_name(file)
            if file.lower().endswith(".qwk") and not os.path.isfile(file):
                self.respond("550 No QWK packet created (no new messages)")
                return
            return super().ftp_RETR(file)

        def ftp_STOR(self, file, mode="w"):
            # A second upload replaces the first whatever its letter case.
            existing = same_name(file)
            if existing != file and os.path.isfile(existing):
                os.remove(existing)
            return super().ftp_STOR(file, mode)

        def on_file_sent(self, file):
            # The packet downloaded whole is the only copy left.
            if file.lower().endswith(".qwk"):
                os.remove(file)

    if args.tls:
        QwkHandler.certfile = args.tls[0]
        QwkHandler.keyfile = args.tls[1]
        QwkHandler.tls_control_required = True
        QwkHandler.tls_data_required = True
    QwkHandler.authorizer = authorizer
    QwkHandler.passive_ports = None

    server = FTPServer(("127.0.0.1", 0), QwkHandler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)

    # Ends with the test: its closing of our standard input (or its exit).
    def wait_for_end():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=wait_for_end, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
