#!/usr/bin/python3
"""A real SMTP server on the loopback for the tests (aiosmtpd).

Each message it accepts is written to OUT/N.json (sender, recipients, decoded headers, text and
attachments as base64) and OUT/N.eml. --mode makes it misbehave on purpose: refuse the recipient,
drop the connection once the message is sent, or answer a recipient too late.
"""
import argparse
import asyncio
import base64
import json
import logging
import os
import socket
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult
from email import policy
from email.parser import BytesParser


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--security", choices=["starttls", "smtps"], default="starttls")
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--mode", choices=["normal", "refuse-rcpt", "drop", "slow"],
                        default="normal")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    # The failures the tests cause on purpose are no news.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.filterwarnings("ignore")

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    lock = threading.Lock()
    counter = [0]

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if args.mode == "slow":
                await asyncio.sleep(10)
            if args.mode == "refuse-rcpt":
                return "550 5.1.1 Recipient unknown"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if args.mode == "drop":
                server.transport.abort()
                return "421 closing"
            message = BytesParser(policy=policy.default).parsebytes(envelope.original_content)
            body = message.get_body(("plain",))
            summary = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "from": str(message["from"]),
                "to": str(message["to"]),
                "subject": str(message["subject"]),
                "message_id": str(message["message-id"]),
                "date": str(message["date"]),
                "text": body.get_content() if body is not None else "",
                "attachments": [
                    {
                        "file_name": part.get_filename(),
                        "type": part.get_content_type(),
                        "data": base64.b64encode(part.get_content()).decode("ascii"),
                    }
                    for part in message.iter_attachments()
                ],
            }
            with lock:
                counter[0] += 1
                name = os.path.join(args.out, str(counter[0]))
            with open(name + ".eml", "wb") as raw:
                raw.write(envelope.original_content)
            with open(name + ".json.part", "w", encoding="utf-8") as out:
                json.dump(summary, out, ensure_ascii=False)
            os.replace(name + ".json.part", name + ".json")
            return "250 Message accepted for delivery"

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode() == args.user and
              auth_data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False)

    # A free port, told to the test on the ready line.
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    options = dict(hostname="127.0.0.1", port=port, authenticator=authenticate,
                   auth_required=bool(args.user),
                   # aiosmtpd sees no TLS on an SMTPS connection; it is TLS from the start.
                   auth_require_tls=args.security == "starttls")
    if args.security == "smtps":
        options["ssl_context"] = context
    else:
        options["tls_context"] = context
        options["require_starttls"] = True
    controller = Controller(Handler(), **options)
    controller.start()
    print("ready", port, flush=True)
    # Runs until the test closes our standard input.
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
