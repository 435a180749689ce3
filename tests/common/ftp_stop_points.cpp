// The marked steps of the FTP transfer program, in the tests' build of it (ftp_transfert_arretable):
// a run started with PIRANDEL_FTP_ARRET naming a step ("envoi", "renommage", "fin") makes its mark
// there (the file PIRANDEL_FTP_MARQUE, holding its process number, that the test kills it by) and
// waits.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "stop_points.h"

namespace ftp_transfert {
namespace {

const char* Nom(Point_arret point) {
    switch (point) {
        case Point_arret::Envoi: return "envoi";
        case Point_arret::Renommage: return "renommage";
        case Point_arret::Fin: return "fin";
    }
    return "";
}

}  // namespace

bool Arret_demande(Point_arret point) {
    const char* demande = std::getenv("PIRANDEL_FTP_ARRET");
    return demande && std::strcmp(demande, Nom(point)) == 0;
}

void Arrete_si_demande(Point_arret point) {
    const char* marque = std::getenv("PIRANDEL_FTP_MARQUE");
    if (!Arret_demande(point) || !marque || !*marque) return;
    // Whole when it appears: written aside, then renamed.
    const std::string provisoire = std::string(marque) + ".provisoire";
    if (FILE* f = std::fopen(provisoire.c_str(), "w")) {
        std::fprintf(f, "%ld\n", static_cast<long>(::getpid()));
        std::fclose(f);
        std::rename(provisoire.c_str(), marque);
    }
    for (;;) ::pause();
}

}  // namespace ftp_transfert
