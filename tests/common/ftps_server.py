"""FTP server over explicit TLS (AUTH TLS) for the tests, with a certificate made at start.

Arguments: root folder, user, password, folder where cert.pem and key.pem are written.
The certificate names 127.0.0.1, so a client that trusts cert.pem can verify the server. It listens
on 127.0.0.1 and a port the system gives it, and once it listens writes on its output
"ECOUTE <port> <process number>" (tests/common/local_server.h)."""
import datetime
import ipaddress
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_FTPHandler
from pyftpdlib.servers import FTPServer

racine, utilisateur, mot_de_passe, dossier_certificat = sys.argv[1:5]

cle = ec.generate_private_key(ec.SECP256R1())
nom = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
maintenant = datetime.datetime.now(datetime.timezone.utc)
certificat = (
    x509.CertificateBuilder()
    .subject_name(nom)
    .issuer_name(nom)
    .public_key(cle.public_key())
    .serial_number(x509.random_serial_number())
    .not_valid_before(maintenant - datetime.timedelta(days=1))
    .not_valid_after(maintenant + datetime.timedelta(days=1))
    .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
    .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
    .sign(cle, hashes.SHA256())
)
chemin_certificat = os.path.join(dossier_certificat, "cert.pem")
chemin_cle = os.path.join(dossier_certificat, "key.pem")
with open(chemin_cle, "wb") as f:
    f.write(cle.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                              serialization.NoEncryption()))
with open(chemin_certificat, "wb") as f:
    f.write(certificat.public_bytes(serialization.Encoding.PEM))

autorisations = DummyAuthorizer()
autorisations.add_user(utilisateur, mot_de_passe, racine, perm="elradfmwMT")
TLS_FTPHandler.certfile = chemin_certificat
TLS_FTPHandler.keyfile = chemin_cle
TLS_FTPHandler.tls_control_required = True
TLS_FTPHandler.tls_data_required = True
TLS_FTPHandler.authorizer = autorisations
serveur = FTPServer(("127.0.0.1", 0), TLS_FTPHandler)
print("ECOUTE %d %d" % (serveur.address[1], os.getpid()), flush=True)
serveur.serve_forever()
