"""Plain FTP server for the tests: one user allowed to write in the root folder, and a switch, the
file named by the last argument, that makes it misbehave while it exists, as the servers of a bad
day do. Its first word says how:
- "refus": every upload (STOR) after login is refused (552), as by a server whose disk is full or
  whose folder is locked;
- "tronque N": every upload is answered "226 Transfer complete" and only its first N bytes are
  kept, as by a server whose disk or quota filled during the transfer, or one that took a cut data
  connection for the file's end;
- "sans-taille": the server answers no SIZE command (502), as some old servers do.

Arguments: port, root folder, user, password, switch file."""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

port, racine, utilisateur, mot_de_passe, interrupteur = sys.argv[1:6]


def Mode():
    try:
        with open(interrupteur, encoding="utf-8") as f:
            return f.read().split()
    except OSError:
        return []


class Gestionnaire(FTPHandler):
    def ftp_STOR(self, file, mode="w"):
        if Mode()[:1] == ["refus"]:
            self.respond("552 Envoi refusé par le serveur.")
            return None
        return super().ftp_STOR(file, mode)

    def on_file_received(self, file):
        mode = Mode()
        if mode[:1] == ["tronque"]:
            with open(file, "r+b") as f:
                f.truncate(int(mode[1]))

    def ftp_SIZE(self, path):
        if Mode()[:1] == ["sans-taille"]:
            self.respond("502 Command not implemented.")
            return None
        return super().ftp_SIZE(path)


autorisations = DummyAuthorizer()
autorisations.add_user(utilisateur, mot_de_passe, racine, perm="elradfmwMT")
Gestionnaire.authorizer = autorisations
FTPServer(("127.0.0.1", int(port)), Gestionnaire).serve_forever()
