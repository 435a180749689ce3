#pragma once
#include <QString>
#include <cstdint>

namespace app {
// Lays out the demo's folder: PIRANDEL.INI pointing into it, the own database and the work folder.
bool Prepare_demo(const QString& dossier, QString& erreur);
// The demo's own database USINES.MDB in `dossier` (ending with "/"), with its demo factories,
// each delivering into its folder under "TEMP/livraisons/".
bool Cree_usines_demo(const QString& dossier, QString& erreur);
// The demo factory that delivers into a stand-in outside base gets its destination (no effect on
// the others); the stand-in itself is made by Cree_bases_exterieures_demo.
void Complete_usine_demo(int16_t code_usine, const QString& dossier);
bool Cree_bases_exterieures_demo(const QString& dossier, QString& erreur);
// The versions that factory was sent, as its production system's import tables hold them: taken,
// but for the last two sent. From the demo's formulation base, which must exist.
bool Remplit_imports_demo(const QString& dossier, QString& erreur);

// The demo's mail and FTP servers (scripts/demo_servers.py, started by the run command for as long
// as the program runs) listen on the loopback at these ports, with this FTP account; the demo's
// settings point there.
inline constexpr int port_smtp_demo = 12525;
inline constexpr int port_ftp_demo = 12121;
inline constexpr const char* utilisateur_ftp_demo = "demo";
inline constexpr const char* mot_de_passe_ftp_demo = "demo-pirandel";
// The factory that shows the mail, FTP and raw-material roads (L'ISLE) gets them; `sortie` is its
// delivery folder. No effect on the other factories.
void Regle_envois_demo(int16_t code_usine, const QString& sortie);
// L'ISLE's work folder gets a formula file waiting for its factory's FTP server, as a send leaves
// it when the server is down: one formula of its list "A produire", which leaves with its next
// send. From the demo's own and formulation bases, which must exist.
bool Met_en_attente_demo(const QString& dossier, QString& erreur);
// The demo's own ODBC data sources, in `dossier` + "odbc.ini" (the run command names it in
// ODBCINI): the names the table copy and the recoding windows propose, ORBEN_FRISCAVEN for the
// formulation base and ORBEN_GROUPE for the group's schema.
bool Ecrit_sources_odbc_demo(const QString& dossier, QString& erreur);
// A recoding file in the settings folder, renumbering the management codes of L'ISLE's
// supplemented formulas (site 22) as found in the formulation base at `chemin_formulation`.
bool Ecrit_recodification_demo(const QString& dossier, const QString& chemin_formulation, QString& erreur);
}  // namespace app
