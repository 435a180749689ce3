#pragma once
// Steps of an upload where the tests' own build of this program (ftp_transfert_arretable, built
// with FTP_TRANSFERT_POINTS_ARRET) stops dead, as a workstation is stopped: it makes its mark and
// waits to be killed. The program's own build has none: these calls cost nothing there.
#include <cstddef>

namespace ftp_transfert {

enum class Point_arret {
    Envoi,      // in the middle of an upload: the server holds part of the file's bytes
    Renommage,  // the file uploaded under its temporary name and confirmed, not yet renamed
    Fin,        // the request carried out (the upload renamed), before its report is written
};

#ifdef FTP_TRANSFERT_POINTS_ARRET
// Whether this run is to stop at `point`.
bool Arret_demande(Point_arret point);
// Stops here for good when this run is to stop at `point`.
void Arrete_si_demande(Point_arret point);
#else
constexpr bool Arret_demande(Point_arret) { return false; }
inline void Arrete_si_demande(Point_arret) {}
#endif

}  // namespace ftp_transfert
