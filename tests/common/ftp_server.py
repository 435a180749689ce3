"""Plain FTP server for the tests: one user allowed to write in the root folder, and a switch, the
file named by the last argument, that makes it misbehave while it exists, as the servers of a bad
day do, or behave as other kinds of servers do. Its words say how, several of them combined:
- "refus": every upload (STOR) after login is refused (552), as by a server whose disk is full or
  whose folder is locked;
- "tronque N": every upload is answered "226 Transfer complete" and only its first N bytes are
  kept, as by a server whose disk or quota filled during the transfer, or one that took a cut data
  connection for the file's end;
- "sans-taille": the server answers no SIZE command (502), as some old servers do;
- "sans-mlst": nor any MLST command (502), as servers older than MLST;
- "liste-dos": its LIST lines are those of a Windows (IIS) server, "12-17-26  09:30AM  377 NAME";
- "emporte": each file received is taken away at once (an upload hook handing it to the factory's
  system), into the folder "<root>.emportes/" beside the root, where the tests find it;
- "depot": a write-only drop box: uploads are taken, but SIZE, MLST, LIST, NLST, RETR, DELE and
  RNFR are refused (550);
- "sans-renommage": the server refuses every rename (RNFR, 502);
- "sans-ecrasement": a rename onto an existing file is refused (RNTO, 550 "Cannot create a file
  when that file already exists"), as an IIS server does by default;
- "occupe NAME": the file NAME of the root is in use (the factory's system reading it on a Windows
  server): it can be neither removed, nor replaced by an upload or a rename (550);
- "coupe N": the link drops mid-upload: the server closes the data connection of each upload after
  its first N bytes and answers "426 Connection closed; transfer aborted.", keeping those N bytes
  under the name being written (temporary or final), as a real server does;
- "muet": a hanging service: each connection is taken and no word is ever said on it (no greeting,
  nothing after); each one is counted as a line of the file "<switch>.muet" beside the switch;
- "renommage-occupe-une-fois": the next rename (RNTO) is refused once with "550 The process cannot
  access the file because it is being used by another process." (an antivirus holding the new file
  for a moment), then renames work again. The refusal given is noted in the file
  "<switch>.occupe" beside the switch: the words written again by the tests (Serveur_ftp::
  Comportement, which removes that file) arm it again;
- "renommage-interdit": the old name of a rename is taken (RNFR, 350), every new one refused (RNTO,
  "550 Access is denied."), as by an IIS account that may write files but not rename them;
- "tls-exigee": the server has been made to require explicit FTPS: a login on a connection not
  secured first (AUTH TLS) is refused, "550 SSL/TLS required on the control channel.", as an FTPS
  server that requires it answers a plain client (tests/common/ftps_server.py is such a server).
"tronque N sans-taille sans-mlst" is a server that keeps part of a file and gives no size, where
only its LIST shows the loss; "coupe 40 depot" a drop box whose link dropped, which lets nothing be
removed.

With a journal file (the last argument, optional), the server writes down what it comes to hold,
in order, a line each, TAB-separated: "STOR name content" for each file received whole (as kept,
after any cut), "INCOMPLET name content" for one whose transfer broke off (what stayed of it),
"RNTO old new" for each rename, "DELE name" for each removal and "EMPORTE name" for each file
taken away on arrival; names relative to the root, contents in base64. A test's model of what a
factory received is built from it, not from what the program says it sent.

It listens on 127.0.0.1 and a port the system gives it, and once it listens writes on its output
"ECOUTE <port> <process number>" (tests/common/local_server.h).

Arguments: root folder, user, password, switch file[, journal file]."""
import base64
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS, FilesystemError
from pyftpdlib.handlers import DTPHandler, FTPHandler, _strerror
from pyftpdlib.servers import FTPServer

racine, utilisateur, mot_de_passe, interrupteur = sys.argv[1:5]
journal = sys.argv[5] if len(sys.argv) > 5 else None


def Note(*champs):
    if journal is None:
        return
    with open(journal, "a", encoding="utf-8") as f:
        f.write("\t".join(champs) + "\n")


def Nom(chemin):
    return os.path.relpath(chemin, racine)


def Contenu(chemin):
    try:
        with open(chemin, "rb") as f:
            return base64.b64encode(f.read()).decode("ascii")
    except OSError:
        return ""


def Mode():
    try:
        with open(interrupteur, encoding="utf-8") as f:
            return f.read().split()
    except OSError:
        return []


def Nombre(mode, mot):
    return int(mode[mode.index(mot) + 1])


class Donnees(DTPHandler):
    """A data connection that a "coupe N" server closes once N bytes of an upload came in."""

    def handle_read(self):
        mode = Mode()
        if not self.receive or "coupe" not in mode:
            return super().handle_read()
        reste = Nombre(mode, "coupe") - self.tot_bytes_received
        try:
            morceau = self.recv(self.ac_in_buffer_size)
        except OSError:
            return self.handle_error()
        if not morceau:
            self.transfer_finished = True
            return None
        garde = morceau[: max(reste, 0)]
        self.tot_bytes_received += len(garde)
        self.file_obj.write(garde)
        if len(garde) < len(morceau):
            # The link is gone: what came in stays, the client is told the transfer failed.
            self._resp = ("426 Connection closed; transfer aborted.", lambda *a: None)
            self.close()
        return None

    handle_read_event = handle_read


class Fichiers(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        if "liste-dos" not in Mode():
            yield from super().format_list(basedir, listing, ignore_err)
            return
        for nom in listing:
            chemin = os.path.join(basedir, nom)
            try:
                st = self.lstat(chemin)
            except OSError:
                if ignore_err:
                    continue
                raise
            date = time.strftime("%m-%d-%y  %I:%M%p", time.localtime(st.st_mtime))
            taille = "<DIR>" if os.path.isdir(chemin) else str(st.st_size)
            yield ("%s %20s %s\r\n" % (date, taille, nom)).encode("utf8", self.cmd_channel.unicode_errors)


class Gestionnaire(FTPHandler):
    abstracted_fs = Fichiers
    dtp_handler = Donnees

    def handle(self):
        if "muet" in Mode():
            # Taken, and never a word: the client waits for a greeting that does not come. Each
            # connection is counted, whether its client is still there or gave up waiting before
            # this server came to take it (a loaded machine).
            with open(interrupteur + ".muet", "a", encoding="utf-8") as f:
                f.write("connexion\n")
            return
        super().handle()

    def ftp_USER(self, line):
        if self.Refuse("tls-exigee", "550 SSL/TLS required on the control channel."):
            return None
        return super().ftp_USER(line)

    def ftp_PASS(self, line):
        if self.Refuse("tls-exigee", "550 SSL/TLS required on the control channel."):
            return None
        return super().ftp_PASS(line)

    def Refuse(self, mot, reponse):
        if mot in Mode():
            self.respond(reponse)
            return True
        return False

    def Occupe(self, chemin):
        mode = Mode()
        if "occupe" not in mode or os.path.basename(chemin) != mode[mode.index("occupe") + 1]:
            return False
        self.respond("550 The process cannot access the file because it is being used by another process.")
        return True

    def ftp_STOR(self, file, mode="w"):
        if self.Refuse("refus", "552 Envoi refusé par le serveur.") or self.Occupe(file):
            return None
        return super().ftp_STOR(file, mode)

    def on_file_received(self, file):
        mode = Mode()
        if "tronque" in mode:
            with open(file, "r+b") as f:
                f.truncate(Nombre(mode, "tronque"))
        Note("STOR", Nom(file), Contenu(file))
        if "emporte" in mode:
            emportes = racine.rstrip("/") + ".emportes"
            os.makedirs(emportes, exist_ok=True)
            os.replace(file, os.path.join(emportes, os.path.basename(file)))
            Note("EMPORTE", Nom(file))

    def on_incomplete_file_received(self, file):
        Note("INCOMPLET", Nom(file), Contenu(file))

    def ftp_SIZE(self, path):
        if self.Refuse("sans-taille", "502 Command not implemented.") or self.Refuse("depot", "550 Permission denied."):
            return None
        return super().ftp_SIZE(path)

    def ftp_MLST(self, path):
        if self.Refuse("sans-mlst", "502 Command not implemented.") or self.Refuse("depot", "550 Permission denied."):
            return None
        return super().ftp_MLST(path)

    def ftp_MLSD(self, path):
        if self.Refuse("sans-mlst", "502 Command not implemented.") or self.Refuse("depot", "550 Permission denied."):
            return None
        return super().ftp_MLSD(path)

    def ftp_LIST(self, path):
        if self.Refuse("depot", "550 Permission denied."):
            return None
        return super().ftp_LIST(path)

    def ftp_NLST(self, path):
        if self.Refuse("depot", "550 Permission denied."):
            return None
        return super().ftp_NLST(path)

    def ftp_RETR(self, file):
        if self.Refuse("depot", "550 Permission denied."):
            return None
        return super().ftp_RETR(file)

    # A removal and a rename are written in the journal before the client is answered, as a file
    # received is: a client that has its answer finds them there, however late this server runs.
    def ftp_DELE(self, path):
        if self.Refuse("depot", "550 Permission denied.") or self.Occupe(path):
            return None
        try:
            self.run_as_current_user(self.fs.remove, path)
        except (OSError, FilesystemError) as err:
            self.respond("550 %s." % _strerror(err))
            return None
        Note("DELE", Nom(path))
        self.respond("250 File removed.")
        return path

    def ftp_RNFR(self, path):
        if self.Refuse("sans-renommage", "502 Command not implemented.") or self.Refuse(
            "depot", "550 Permission denied."
        ):
            return None
        return super().ftp_RNFR(path)

    def ftp_RNTO(self, path):
        if "renommage-interdit" in Mode():
            self._rnfr = None
            self.respond("550 Access is denied.")
            return None
        if "renommage-occupe-une-fois" in Mode() and not os.path.exists(interrupteur + ".occupe"):
            with open(interrupteur + ".occupe", "w", encoding="utf-8") as f:
                f.write("refus donné\n")
            self._rnfr = None
            self.respond("550 The process cannot access the file because it is being used by another process.")
            return None
        if os.path.exists(path) and self.Occupe(path):
            self._rnfr = None
            return None
        if "sans-ecrasement" in Mode() and os.path.exists(path):
            self._rnfr = None
            self.respond("550 Cannot create a file when that file already exists.")
            return None
        if not self._rnfr:
            self.respond("503 Bad sequence of commands: use RNFR first.")
            return None
        source = self._rnfr
        self._rnfr = None
        try:
            self.run_as_current_user(self.fs.rename, source, path)
        except (OSError, FilesystemError) as err:
            self.respond("550 %s." % _strerror(err))
            return None
        Note("RNTO", Nom(source), Nom(path))
        self.respond("250 Renaming ok.")
        return (source, path)


autorisations = DummyAuthorizer()
autorisations.add_user(utilisateur, mot_de_passe, racine, perm="elradfmwMT")
Gestionnaire.authorizer = autorisations
serveur = FTPServer(("127.0.0.1", 0), Gestionnaire)
print("ECOUTE %d %d" % (serveur.address[1], os.getpid()), flush=True)
serveur.serve_forever()
