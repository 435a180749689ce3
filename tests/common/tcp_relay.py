"""TCP door of a test server that listens on a Unix socket only (the tests' MariaDB, which cannot be
told to take a port of the system's choosing): each connection to 127.0.0.1 and the port the system
gives it is joined to a connection of its own to the socket, byte for byte, both ways. When either
side ends or breaks its connection, the other's is closed too: a client whose session the server
ended (KILL) sees it gone, and the server sees a client that went away.

Once it listens it writes on its output "ECOUTE <port> <process number>"
(tests/common/local_server.h).

Arguments: the Unix socket."""
import asyncio
import os
import socket
import sys

chemin_socket = sys.argv[1]


async def Passe(lecteur, ecrivain):
    try:
        while True:
            octets = await lecteur.read(1 << 16)
            if not octets:
                break
            ecrivain.write(octets)
            await ecrivain.drain()
    except OSError:
        pass
    finally:
        ecrivain.close()


async def Relie(lecteur_client, ecrivain_client):
    try:
        lecteur_serveur, ecrivain_serveur = await asyncio.open_unix_connection(chemin_socket)
    except OSError:
        ecrivain_client.close()
        return
    await asyncio.gather(Passe(lecteur_client, ecrivain_serveur), Passe(lecteur_serveur, ecrivain_client))


async def Sert():
    serveur = await asyncio.start_server(Relie, host="127.0.0.1", port=0, family=socket.AF_INET)
    print("ECOUTE %d %d" % (serveur.sockets[0].getsockname()[1], os.getpid()), flush=True)
    await serveur.serve_forever()


asyncio.run(Sert())
