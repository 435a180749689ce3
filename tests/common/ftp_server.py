"""Plain FTP server for the tests: one user allowed to write in the root folder, and a switch that
makes it refuse every upload (STOR) after login, as a server whose disk is full or whose folder is
locked does, while the file named by the last argument exists.

Arguments: port, root folder, user, password, refusal switch file."""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

port, racine, utilisateur, mot_de_passe, interrupteur = sys.argv[1:6]


class Gestionnaire(FTPHandler):
    def ftp_STOR(self, file, mode="w"):
        if os.path.exists(interrupteur):
            self.respond("552 Envoi refusé par le serveur.")
            return None
        return super().ftp_STOR(file, mode)


autorisations = DummyAuthorizer()
autorisations.add_user(utilisateur, mot_de_passe, racine, perm="elradfmwMT")
Gestionnaire.authorizer = autorisations
FTPServer(("127.0.0.1", int(port)), Gestionnaire).serve_forever()
