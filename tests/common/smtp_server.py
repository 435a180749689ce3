"""SMTP server for the tests (Debian's aiosmtpd), storing each message it receives in a maildir
before it answers its sender, as `python3 -m aiosmtpd -n -c aiosmtpd.handlers.Mailbox BOX` does.

It listens on 127.0.0.1 and a port the system gives it, and once it listens writes on its output
"ECOUTE <port> <process number>" (tests/common/local_server.h).

With a switch file (the second argument), it misbehaves while that file says so, as the mail
servers of a bad day do; its words, several of them combined:
- "panne": the server is down: each connection is cut at once, before a word is said (the client
  cannot reach it);
- "refuse ADDRESS": the recipient ADDRESS is refused (RCPT TO: "550 5.1.1 <ADDRESS>: Recipient
  address rejected: User unknown in local recipient table"), the others taken; the word may come
  several times, an address each;
- "muet": a hanging service: each connection is taken and no word is ever said on it (no greeting,
  nothing after); each one is counted as a line of the file "<switch>.muet" beside the switch,
  written once the connection is taken, so that a test knows a client waits there;
- "coupe N": the link drops in the middle of a message: once N bytes of a message's data came in
  (after "354"), the connection is cut; the message is not stored.

Arguments: the maildir folder[, the switch file]."""
import asyncio
import logging
import os
import socket
import struct
import sys

from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP

boite = sys.argv[1]
interrupteur = sys.argv[2] if len(sys.argv) > 2 else None


def Mode():
    if interrupteur is None:
        return []
    try:
        with open(interrupteur, encoding="utf-8") as f:
            return f.read().split()
    except OSError:
        return []


def Valeurs(mode, mot):
    return [mode[i + 1] for i, m in enumerate(mode[:-1]) if m == mot]


class Boite(Mailbox):
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in (a.lower() for a in Valeurs(Mode(), "refuse")):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown in local recipient table" % address
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"


class Serveur(SMTP):
    """A session of the server, which the switch may put out of service."""

    hors_service = False
    en_donnees = False
    recus = 0
    coupe = None

    def connection_made(self, transport):
        mode = Mode()
        if "panne" in mode:
            self.hors_service = True
            # Cut at once (RST), as a connection nothing listens for.
            sock = transport.get_extra_info("socket")
            if sock is not None:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            transport.abort()
            return
        if "muet" in mode:
            self.hors_service = True
            # Taken, and never a word: the client waits for a greeting that does not come.
            self.transport = transport
            with open(interrupteur + ".muet", "a", encoding="utf-8") as f:
                f.write("connexion\n")
            return
        coupe = Valeurs(mode, "coupe")
        self.coupe = int(coupe[0]) if coupe else None
        super().connection_made(transport)

    def data_received(self, data):
        if self.hors_service:
            return
        if self.en_donnees and self.coupe is not None:
            self.recus += len(data)
            if self.recus > self.coupe:
                # The link is gone in the middle of the message: nothing of it is kept.
                self.hors_service = True
                self.transport.abort()
                return
        super().data_received(data)

    def eof_received(self):
        if self.hors_service:
            return False
        return super().eof_received()

    def connection_lost(self, error):
        if self.hors_service:
            self.transport = None
            return
        super().connection_lost(error)

    async def push(self, status):
        # The message's data come after "354".
        texte = status if isinstance(status, str) else status.decode("ascii", "replace")
        self.en_donnees = texte.startswith("354")
        if self.en_donnees:
            self.recus = 0
        await super().push(status)


async def Sert():
    boucle = asyncio.get_running_loop()
    gestionnaire = Boite(boite)
    serveur = await boucle.create_server(
        lambda: Serveur(gestionnaire, data_size_limit=None, enable_SMTPUTF8=False), host="127.0.0.1", port=0
    )
    print("ECOUTE %d %d" % (serveur.sockets[0].getsockname()[1], os.getpid()), flush=True)
    await serveur.serve_forever()


logging.basicConfig(level=logging.ERROR)
asyncio.run(Sert())
