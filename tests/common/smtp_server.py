"""SMTP server for the tests (Debian's aiosmtpd), storing each message it receives in a maildir
before it answers its sender, as `python3 -m aiosmtpd -n -c aiosmtpd.handlers.Mailbox BOX` does.

It listens on 127.0.0.1 and a port the system gives it, and once it listens writes on its output
"ECOUTE <port> <process number>" (tests/common/local_server.h).

Arguments: the maildir folder."""
import asyncio
import logging
import os
import sys

from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP

boite = sys.argv[1]


async def Sert():
    boucle = asyncio.get_running_loop()
    gestionnaire = Mailbox(boite)
    serveur = await boucle.create_server(
        lambda: SMTP(gestionnaire, data_size_limit=None, enable_SMTPUTF8=False), host="127.0.0.1", port=0
    )
    print("ECOUTE %d %d" % (serveur.sockets[0].getsockname()[1], os.getpid()), flush=True)
    await serveur.serve_forever()


logging.basicConfig(level=logging.ERROR)
asyncio.run(Sert())
