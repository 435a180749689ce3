// An FRMM production file as a factory drops it (Windows-1252): the first byte chooses the
// factory's settings (bit 0: factory codes, else management codes; bit 1: hundredths of tonnes),
// the rest is the file. Every production read is a real day and a number of tonnes other than 0;
// its code is no longer than the columns hold; each line is read or told. The production file
// editor shows the same lines in its grid and writes back lines of the layout's length. Read from
// its bytes, only its whole lines are, each giving one line read or told: read, it has exactly the
// layout's length (blanks after it aside).
#include <algorithm>
#include <cmath>

#include "foundation/services/date_helpers.h"
#include "fuzz_support.h"
#include "platform/text/textfile.h"
#include "production/file_editor/production_entry.h"
#include "production/text_files/production_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool code_usine = (data[0] & 1) != 0, en_tonnes = (data[0] & 2) != 0;
    const QByteArray octets(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString texte = platform::Decode_windows(octets);
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    const production::Lecture_fichier l =
        production::Lit_frmm(lignes, code_usine, en_tonnes, QStringLiteral("FABR.DAT"));
    fuzz::Verifie(qsizetype(l.productions.size()) + l.problemes.size() <= lignes.size(), "au plus une par ligne");
    for (const production::Production_fichier& p : l.productions) {
        fuzz::Verifie(p.date.isValid(), "un vrai jour", p.code);
        fuzz::Verifie(std::isfinite(p.tonnes) && p.tonnes != 0, "des tonnes", p.code);
        fuzz::Verifie(p.code.size() <= (code_usine ? 4 : 6), "le code tient dans ses colonnes", p.code);
    }

    const production::Lignes_entieres entieres = production::Decoupe_lignes_entieres(octets);
    fuzz::Verifie(entieres.fin == 0 || octets.at(entieres.fin - 1) == '\n', "la fin d'une ligne entière");
    const std::vector<production::Ligne_lue> lues = production::Lignes_frmm(entieres.lignes, code_usine, en_tonnes);
    fuzz::Verifie(qsizetype(lues.size()) <= entieres.lignes.size(), "au plus une par ligne entière");
    for (const production::Ligne_lue& l : lues) {
        if (!l.probleme.isEmpty()) continue;
        fuzz::Verifie(l.texte.trimmed().size() <= production::Disposition_frmm(code_usine).longueur() &&
                          l.texte.size() >= production::Disposition_frmm(code_usine).longueur(),
                      "la longueur du format", l.texte);
        fuzz::Verifie(l.date.isValid() && std::isfinite(l.tonnes), "un jour et des tonnes", l.texte);
    }

    foundation::Modele_grille grille;
    production::Prepare_grille_fichier(grille);
    production::Affiche_lignes_fichier(grille, lignes, code_usine);
    fuzz::Verifie(grille.Nb_lignes() - 1 <= std::max<qsizetype>(1, lignes.size()), "une rangée par ligne");
    // A save refuses a row without a real day before it writes anything: such rows never reach
    // the writer.
    for (int r = 1; r < grille.Nb_lignes(); ++r)
        if (!foundation::Lit_date_texte(grille.Texte(r, production::colonnes_fichier::date).trimmed()))
            grille.Fixe_texte(r, production::colonnes_fichier::code, QString());
    for (const QString& ligne : production::Lignes_fichier(grille, code_usine))
        fuzz::Verifie(ligne.size() == production::Disposition_frmm(code_usine).longueur(), "la longueur du format",
                      ligne);
    return 0;
}
