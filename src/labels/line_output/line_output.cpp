#include "labels/line_output/line_output.h"

#include <optional>
#include <vector>

#include "factories/record/factory_record.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "labels/line_output/label_printer_file.h"
#include "labels/simplification/simplification.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printing.h"

namespace labels {
namespace {

const QLatin1String cinq_blancs("     ");
const QLatin1String dix_blancs("          ");
// A two-column line kept whole is right-aligned in at least this width (mm).
constexpr double largeur_deux_colonnes = 140;
// The widest label: a narrower line that would need breaking is broken even with two columns.
constexpr double largeur_pleine_etiquette = 170;
// Text printers take lines up to this many characters; the justification of two columns by
// characters is for them.
constexpr int maximum_imprimante_texte = 79;
// No alignment adds more blanks than this on one side.
constexpr int blancs_maximum = 1000;

struct Reglages {
    int maximum;  // characters per line, 0 for no limit, above 999 for no padding by characters
    bool nc;      // the NC layout of the label-printer files (its text printer breaks by characters)
};

Reglages Reglages_etiquette(bool sac) {
    const int i = sac ? 2 : 1;
    return {factories::usine.NB_MAX_CAR_ETIQ[i],
            platform::Trim(factories::usine.FORMAT_FICHIER_ETIQ_DEST[i]).toUpper() == QLatin1String("NC")};
}

double Tolerance() { return foundation::configuration_site.TOLERANCE_ETIQUETTE; }

// Widths in the line's font at the fixed resolution.
double Largeur(const QString& texte) { return platform::Largeur_texte_police(platform::Police_imprimante(), texte); }

QString Blancs(int n) { return QString(n, u' '); }

qsizetype Fin_des_blancs(const QString& t, qsizetype i) {
    while (i < t.size() && t.at(i) == u' ') ++i;
    return i;
}

// The least number of blanks k for which `encore(k)` no longer holds (at most blancs_maximum):
// a few measures, not one per blank, however wide the line. `encore` turns false as k grows.
template <class Condition>
int Nombre_blancs(Condition encore) {
    if (!encore(0)) return 0;
    int bas = 0, haut = 1;
    while (haut < blancs_maximum && encore(haut)) {
        bas = haut;
        haut = std::min(2 * haut, blancs_maximum);
    }
    if (haut == blancs_maximum && encore(haut)) return blancs_maximum;
    while (haut - bas > 1) {
        const int milieu = (bas + haut) / 2;
        (encore(milieu) ? bas : haut) = milieu;
    }
    return haut;
}

// A word of the line and the separators after it.
struct Mot {
    QString mot;
    QString separateurs;
};

// Words end as in the simplification, except that a "+" right after "YY" stays in its word, so
// that a date and its offset ("DD/MM/YY+6M") are never parted.
bool Fin_de_mot(const QString& t, qsizetype i) {
    if (t.at(i) == u'+' && i >= 2 &&
        QStringView(t).mid(i - 2, 2).compare(QLatin1String("YY"), Qt::CaseInsensitive) == 0)
        return false;
    return Coupe_mot(t, i);
}

// Whether the line has a second gap of ten blanks after its first one.
bool Plusieurs_ecarts(const QString& ligne) {
    const qsizetype i = ligne.indexOf(dix_blancs);
    return i >= 0 && ligne.indexOf(dix_blancs, Fin_des_blancs(ligne, i)) >= 0;
}

// The words of a line. A run of separators keeps at most ten blanks, unless the line has several
// gaps (its columns stay where they are).
std::vector<Mot> Mots(const QString& ligne) {
    const bool plusieurs = Plusieurs_ecarts(ligne);
    std::vector<Mot> mots;
    const qsizetype n = ligne.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype debut = i;
        while (i < n && !Fin_de_mot(ligne, i)) ++i;
        Mot m{ligne.mid(debut, i - debut), {}};
        int blancs = 0;
        for (; i < n && Fin_de_mot(ligne, i); ++i) {
            const QChar c = ligne.at(i);
            if (c != u' ' || plusieurs || blancs < 10) m.separateurs += c;
            if (c == u' ') ++blancs;
        }
        mots.push_back(std::move(m));
    }
    return mots;
}

QString Joint(const std::vector<Mot>& mots, size_t depuis) {
    QString t;
    for (size_t i = depuis; i < mots.size(); ++i) t += mots[i].mot + mots[i].separateurs;
    return t;
}

// A short label with one gap before its value: the line stays whole, its value right-aligned.
bool Deux_colonnes_courtes(const QString& piece) {
    const qsizetype ecart = piece.indexOf(cinq_blancs);
    return ecart >= 0 && piece.indexOf(cinq_blancs, Fin_des_blancs(piece, ecart)) < 0 && piece.size() <= 15;
}

// For a text printer: the piece's first gap of five blanks widened (or narrowed, down to four
// blanks) so that the whole line is exactly `maximum` characters, when it can be.
std::optional<QString> Justifie(const QString& ligne, const QString& piece, int maximum) {
    const qsizetype ecart = piece.indexOf(cinq_blancs);
    if (ecart < 0) return std::nullopt;
    const qsizetype fin = Fin_des_blancs(ligne, ecart);
    const qsizetype sans_ecart = ligne.size() - (fin - ecart);
    if (maximum < sans_ecart + 1 + 3) return std::nullopt;
    return ligne.left(ecart) + Blancs(int(maximum - sans_ecart)) + ligne.mid(fin);
}

}  // namespace

QString Colonnes_justifiees(const QString& ligne, qsizetype longueur) {
    QString t = ligne;
    const qsizetype debut = t.indexOf(cinq_blancs);
    if (debut < 0 || longueur <= 0) return t;
    const qsizetype fin = Fin_des_blancs(t, debut);
    if (t.size() < longueur)
        t.insert(debut, Blancs(int(longueur - t.size())));
    else if (t.size() > longueur)
        t.remove(debut + 1, std::min(fin - debut - 1, t.size() - longueur));
    return t;
}

Destination_etiquette Destination_etiquette_nommee(const QString& nom, Image_apercu* apercu) {
    const QString n = platform::Trim(nom).toUpper();
    if (n.isEmpty() || n == QLatin1String("PRINTER")) return {};
    if (n == QLatin1String("APERCU")) return {Genre_destination::Apercu, {}, apercu};
    return {Genre_destination::Fichier, nom, nullptr};
}

bool Impression_texte_kelpo(bool sac, const QString& texte_etiquette, double x, double largeur, int alignement,
                            const Destination_etiquette& destination, bool passer) {
    foundation::Ecrit_journal(QStringLiteral("Impression_texte_kelpo(") + texte_etiquette +
                              QStringLiteral(") avec largeur : ") + platform::CStr(largeur));
    const Reglages r = Reglages_etiquette(sac);
    const bool apercu = destination.genre == Genre_destination::Apercu;
    const double limite = largeur + Tolerance();
    // A label printer's file holds the text in its code page, where a character may take more room
    // ("œ" is written "oe"): the pieces are cut on what is written.
    const QString texte =
        destination.genre == Genre_destination::Fichier ? platform::Texte_page_oem(texte_etiquette) : texte_etiquette;
    bool ecrit = true;
    // Once a piece could not be written to the file the label is incomplete there: the following
    // pieces are not tried, so that the reason of the first failure is the one told.
    const auto sortie = [&](const QString& piece, double l, bool aligner_droite) {
        if (ecrit) ecrit = Sortie_ligne_etiquette(sac, piece, x, l, alignement, destination, passer, aligner_droite);
    };

    // A text printer's two columns: the value at the end of a line of a fixed length, whatever the
    // width in millimetres, and without the blanks being capped as between words.
    if (destination.genre == Genre_destination::Fichier && r.maximum > 0) {
        const qsizetype longueur = std::min(r.maximum, largeur_colonnes_fichier);
        const qsizetype ecart = texte.indexOf(cinq_blancs);
        const bool valeur_apres = ecart >= 0 && Fin_des_blancs(texte, ecart) < texte.size();
        const QString justifiee = Colonnes_justifiees(texte, longueur);
        if (valeur_apres && justifiee.size() == longueur) {
            sortie(justifiee, largeur, false);
            return ecrit;
        }
    }

    const std::vector<Mot> mots = Mots(texte);
    QString piece;
    size_t debut_piece = 0;
    for (size_t m = 0; m < mots.size(); ++m) {
        const QString candidat = piece + mots[m].mot + platform::RTrim(mots[m].separateurs);
        const bool trop_long = r.maximum != 0 && candidat.size() > r.maximum;
        const bool trop_large = !piece.isEmpty() && Largeur(candidat) > limite;
        bool coupe;
        if (apercu)
            coupe = trop_long || trop_large;
        else if (trop_long)
            coupe = !piece.contains(dix_blancs);  // two columns stay together on a text printer
        else
            coupe = !r.nc && trop_large;
        if (coupe && !piece.isEmpty()) {
            const QString ligne = platform::RTrim(Joint(mots, debut_piece));
            const bool toute_la_ligne = candidat == ligne && largeur < Tolerance() + largeur_pleine_etiquette;
            if (!toute_la_ligne && Deux_colonnes_courtes(piece)) {
                sortie(ligne, std::max(largeur, largeur_deux_colonnes), true);
                return ecrit;
            }
            if (r.maximum >= 1 && r.maximum <= maximum_imprimante_texte) {
                if (const auto justifiee = Justifie(ligne, piece, r.maximum)) {
                    sortie(*justifiee, largeur, false);
                    return ecrit;
                }
            }
            sortie(platform::RTrim(piece), largeur, false);
            piece.clear();
            debut_piece = m;
        }
        piece += mots[m].mot + mots[m].separateurs;
    }
    sortie(platform::RTrim(piece), largeur, false);
    return ecrit;
}

bool Sortie_ligne_etiquette(bool sac, const QString& piece, double x, double largeur, int alignement,
                            const Destination_etiquette& destination, bool passer, bool aligner_droite) {
    const Reglages r = Reglages_etiquette(sac);
    const bool fichier = destination.genre == Genre_destination::Fichier;
    const bool par_caracteres = r.maximum <= 999;
    QString t = piece;
    if (alignement == 2) {
        const int k = Nombre_blancs([&](int n) {
            if (fichier) return par_caracteres && t.size() + 2 * n < r.maximum - 2;
            return Largeur(Blancs(n) + t + Blancs(n)) < largeur - 3;
        });
        t = Blancs(k) + t + Blancs(k);
        aligner_droite = true;
    } else if (alignement == 3) {
        const double marge = destination.genre == Genre_destination::Imprimante ? 1 : 3;
        const int k = Nombre_blancs([&](int n) {
            if (fichier) return par_caracteres && t.size() + n < r.maximum - 1;
            return Largeur(t + Blancs(n)) < largeur - marge;
        });
        t += Blancs(k);
    }

    switch (destination.genre) {
        case Genre_destination::Fichier: {
            const Ligne_imprimante_texte ligne{r.nc, platform::Police_imprimante().taille, largeur,
                                               factories::usine.CODE_USINE_ORBEN, factories::usine.NOM_USINE};
            if (Ajoute_ligne_fichier_etiquette(destination.fichier, t, ligne)) return true;
            foundation::Ecrit_journal(QStringLiteral("Impossible d'écrire dans le fichier ") + destination.fichier +
                                      QStringLiteral(" la ligne : ") + t);
            return false;
        }
        case Genre_destination::Apercu:
            platform::Fixe_position(x, platform::Position_y());
            if (destination.apercu) {
                const double marge = 2 * platform::Hauteur_texte(QStringLiteral("A"));
                if (platform::Position_y() + marge > destination.apercu->Hauteur_mm())
                    destination.apercu->Agrandit(marge);
            }
            break;
        case Genre_destination::Imprimante: platform::Fixe_position(x, platform::Position_y()); break;
    }
    Imprime_ligne_etiquette(t, passer, aligner_droite, largeur, x);
    return true;
}

}  // namespace labels
