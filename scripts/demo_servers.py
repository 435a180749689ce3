#!/usr/bin/python3
"""The demo's mail and FTP servers, on 127.0.0.1 only, for as long as the demo runs.

Usage: /usr/bin/python3 demo_servers.py DEMO_FOLDER

The addresses come from the demo's PIRANDEL.INI, which the program reads too: ADRESSE_SMTP
(host:port) for the mail server, FTP_SERVEUR_DEFAUT (host:port), FTP_UTILISATEUR_DEFAUT and
FTP_MOT_DE_PASSE_DEFAUT for the FTP server. Each mail received is written whole as a .eml file in
DEMO_FOLDER/courriels/; uploads land under DEMO_FOLDER/serveur_ftp/. The line "PRET" on the
standard output says both servers listen. The servers stop on SIGTERM or SIGINT, and by
themselves when the process that started them ends.
"""

import configparser
import logging
import os
import signal
import sys
import threading
import time

from aiosmtpd.controller import Controller
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def lit_reglages(dossier):
    """The [SITE] keys of the demo's PIRANDEL.INI, names in capitals."""
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    with open(os.path.join(dossier, "PIRANDEL.INI"), encoding="cp1252") as f:
        ini.read_file(f)
    for section in ini.sections():
        if section.upper() == "SITE":
            return {cle.upper(): valeur.strip() for cle, valeur in ini.items(section)}
    raise ValueError("PIRANDEL.INI n'a pas de section [SITE]")


def hote_et_port(adresse, cle):
    hote, _, port = adresse.rpartition(":")
    if hote != "127.0.0.1" or not port.isdigit():
        raise ValueError(f"{cle}={adresse} : la démonstration attend 127.0.0.1:port")
    return hote, int(port)


class Boite_eml:
    """Writes each message received as DOSSIER/<date>-<heure>-<n>.eml, through a temporary name."""

    def __init__(self, dossier):
        self.dossier = dossier
        self.numero = 0
        self.verrou = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.verrou:
            self.numero += 1
            nom = time.strftime("%Y%m%d-%H%M%S") + f"-{self.numero:03d}.eml"
        enveloppe = (
            f"X-MailFrom: {envelope.mail_from}\r\nX-RcptTo: {', '.join(envelope.rcpt_tos)}\r\n"
        ).encode("utf-8", "replace")
        chemin = os.path.join(self.dossier, nom)
        with open(chemin + ".tmp", "wb") as f:
            f.write(enveloppe + envelope.original_content)
        os.replace(chemin + ".tmp", chemin)
        return "250 Message accepted for delivery"


def main():
    if len(sys.argv) != 2:
        print("Usage : demo_servers.py DOSSIER_DEMO", file=sys.stderr)
        return 2
    dossier = os.path.abspath(sys.argv[1])
    logging.basicConfig(level=logging.WARNING, format="serveurs de démonstration : %(message)s")
    try:
        r = lit_reglages(dossier)
        hote_smtp, port_smtp = hote_et_port(r.get("ADRESSE_SMTP", ""), "ADRESSE_SMTP")
        hote_ftp, port_ftp = hote_et_port(r.get("FTP_SERVEUR_DEFAUT", ""), "FTP_SERVEUR_DEFAUT")
        utilisateur = r.get("FTP_UTILISATEUR_DEFAUT", "")
        mot_de_passe = r.get("FTP_MOT_DE_PASSE_DEFAUT", "")
        if not utilisateur or not mot_de_passe:
            raise ValueError("FTP_UTILISATEUR_DEFAUT et FTP_MOT_DE_PASSE_DEFAUT doivent être renseignés")
    except (OSError, ValueError, configparser.Error) as e:
        print(f"Réglages de la démonstration illisibles : {e}", file=sys.stderr)
        return 1

    courriels = os.path.join(dossier, "courriels")
    racine_ftp = os.path.join(dossier, "serveur_ftp")
    os.makedirs(courriels, exist_ok=True)
    os.makedirs(racine_ftp, exist_ok=True)

    autorisations = DummyAuthorizer()
    autorisations.add_user(utilisateur, mot_de_passe, racine_ftp, perm="elradfmwMT")
    FTPHandler.authorizer = autorisations
    FTPHandler.banner = "Serveur FTP de la démonstration Pirandel"
    try:
        ftp = FTPServer((hote_ftp, port_ftp), FTPHandler)
    except OSError as e:
        print(f"Le serveur FTP ne peut écouter sur {hote_ftp}:{port_ftp} : {e.strerror or e}", file=sys.stderr)
        return 1
    smtp = Controller(Boite_eml(courriels), hostname=hote_smtp, port=port_smtp)
    try:
        smtp.start()
    except Exception as e:  # aiosmtpd reports a busy port in several ways
        ftp.close_all()
        print(f"Le serveur de courriel ne peut écouter sur {hote_smtp}:{port_smtp} : {e}", file=sys.stderr)
        return 1

    arret = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: arret.set())
    signal.signal(signal.SIGINT, lambda *_: arret.set())
    parent = os.getppid()
    print("PRET", flush=True)
    try:
        # The parent's end stops the servers too, however it ended.
        while not arret.is_set() and os.getppid() == parent:
            ftp.serve_forever(timeout=0.5, blocking=False)
    finally:
        smtp.stop()
        ftp.close_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
