#include "production/file_editor/production_entry.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "foundation/services/date_helpers.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "production/corrections_tab/production_records.h"
#include "production/text_files/drop_folder.h"
#include "production/text_files/production_files.h"

namespace production {

namespace {

using foundation::Modele_grille;
namespace col = colonnes_fichier;

constexpr int largeurs[col::nombre] = {400, 800, 0, 600, 1000, 1000};
const QString entetes[col::nombre] = {QStringLiteral("N°"),  QStringLiteral("Code"), QStringLiteral("Nom"),
                                      QStringLiteral("Ver"), QStringLiteral("Date"), QStringLiteral("Qté")};
// The most hundredths the nine characters of a quantity field hold.
constexpr qint64 centiemes_max = 999999999;

QString Jour(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// A number of the file as the grid shows it: "0012" gives "12", a blank field "".
QString Nombre_fichier(const QString& champ) {
    if (champ.trimmed().isEmpty()) return QString();
    return platform::CStr(platform::Val(champ));
}

// A code of the file: a number loses its leading zeros ("001234" gives "1234"); a code that is not
// one (a factory's letters) stays as it stands, so that saving the file does not turn it into 0.
QString Code_fichier(const QString& champ) {
    const QString code = champ.trimmed();
    for (const QChar c : code)
        if (!c.isDigit()) return code;
    return Nombre_fichier(code);
}

std::optional<QDate> Jour_frmm(const QString& jour) {
    if (jour.size() != 6) return std::nullopt;
    for (const QChar c : jour)
        if (!c.isDigit()) return std::nullopt;
    const QDate d(2000 + jour.left(2).toInt(), jour.mid(2, 2).toInt(), jour.mid(4, 2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> Jour_saisi(const QString& texte) {
    const auto d = foundation::Lit_date_texte(texte.trimmed());
    if (!d) return std::nullopt;
    return d->date();
}

void Numerote(Modele_grille& g) {
    for (int r = 1; r < g.Nb_lignes(); ++r) g.Fixe_texte(r, col::numero, QString::number(r));
}

QString Ligne_texte(int r) { return QString::number(r); }

}  // namespace

void Prepare_grille_fichier(Modele_grille& g) {
    g.Fixe_nb_colonnes(col::nombre);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    g.Fixe_nb_lignes(2);
    g.Efface();
    for (int c = 0; c < col::nombre; ++c) {
        g.Fixe_largeur_colonne(c, largeurs[c]);
        g.Fixe_texte(0, c, entetes[c]);
    }
    g.Fixe_texte(1, col::numero, QStringLiteral("1"));
    g.Fixe_cellule(1, col::code);
}

void Affiche_lignes_fichier(Modele_grille& g, const QStringList& lignes, bool code_usine) {
    int r = 0;
    for (const QString& ligne : lignes) {
        if (ligne.trimmed().isEmpty()) continue;
        ++r;
        if (r >= g.Nb_lignes()) g.Fixe_nb_lignes(r + 1);
        const Champs_frmm champs = Decoupe_ligne_frmm(ligne, code_usine);
        const auto jour = Jour_frmm(champs.jour);
        g.Fixe_texte(r, col::numero, Ligne_texte(r));
        g.Fixe_texte(r, col::origine, Ligne_texte(r));
        g.Fixe_texte(r, col::code, Code_fichier(champs.code));
        g.Fixe_texte(r, col::version, Nombre_fichier(champs.version));
        g.Fixe_texte(r, col::date, jour ? Jour(*jour) : QString());
        g.Fixe_texte(
            r, col::quantite,
            champs.quantite.trimmed().isEmpty() ? QString() : platform::CStr(platform::Val(champs.quantite) / 100));
    }
}

bool Affiche_fichier(Modele_grille& g, Modele_grille& controle, const QString& chemin, bool code_usine,
                     Fichier_lu& lu) {
    Prepare_grille_fichier(g);
    lu.reset();
    bool lisible = true;
    if (!chemin.isEmpty()) {
        lu = platform::Lit_fichier_octets(chemin);
        if (lu) {
            Affiche_lignes_fichier(g, platform::Lignes_windows(*lu), code_usine);
        } else {
            platform::MsgBox(QStringLiteral("Impossible de lire le fichier ") + QDir::toNativeSeparators(chemin) +
                             QStringLiteral(" !"));
            lisible = false;
        }
    }
    foundation::Copie_grille_controle(g, controle);
    return lisible;
}

void Saisit_fichier(Modele_grille& g, int code, bool code_usine) {
    switch (g.Colonne()) {
        case col::code: foundation::Saisie_cellule(g, code, foundation::saisie_entier, code_usine ? 4 : 6); break;
        case col::version: foundation::Saisie_cellule(g, code, foundation::saisie_entier, 2); break;
        case col::date: foundation::Saisie_cellule(g, code, foundation::saisie_date, 10); break;
        case col::quantite: foundation::Saisie_cellule(g, code, foundation::saisie_reel, 8.1); break;
        default: break;
    }
}

void Entree_fichier(Modele_grille& g) {
    const int r = g.Ligne(), c = g.Colonne();
    for (int suivante = c + 1; suivante < col::nombre; ++suivante)
        if (g.Largeur_colonne(suivante) != 0) {
            g.Fixe_cellule(r, suivante);
            return;
        }
    if (r < g.Derniere_ligne()) {
        g.Fixe_cellule(r + 1, col::code);
        return;
    }
    if (g.Texte(r, col::code).trimmed().isEmpty()) return;
    g.Fixe_nb_lignes(g.Nb_lignes() + 1);
    const int nouvelle = g.Derniere_ligne();
    g.Fixe_texte(nouvelle, col::numero, Ligne_texte(nouvelle));
    if (Jour_saisi(g.Texte(r, col::date))) g.Fixe_texte(nouvelle, col::date, g.Texte(r, col::date));
    g.Fixe_cellule(nouvelle, col::code);
}

bool Quitte_date_fichier(Modele_grille& g, int r, const QDate& aujourdhui) {
    const QString texte = g.Texte(r, col::date);
    if (texte.trimmed().isEmpty()) return true;
    const auto date = Complete_date(texte, aujourdhui, g.Texte_avant_saisie(r, col::date).value_or(QString()));
    if (date) {
        g.Fixe_texte(r, col::date, *date);
        return true;
    }
    // Refused: the day it replaced comes back (emptied when that is not known).
    if (!g.Retablit_avant_saisie(r, col::date)) g.Fixe_texte(r, col::date, QString());
    platform::MsgBox(QStringLiteral("Date incorrecte à la ligne ") + Ligne_texte(r) + QStringLiteral(" !"));
    return false;
}

void Supprime_ligne_fichier(Modele_grille& g) {
    if (g.Nb_lignes() <= 2) {
        for (int c = 1; c < col::nombre; ++c) g.Fixe_texte(1, c, QString());
        return;
    }
    const int r = g.Ligne();
    if (r < 1) return;
    g.Supprime_ligne(r);
    Numerote(g);
    g.Fixe_cellule(std::min(r, g.Derniere_ligne()), g.Colonne());
}

std::vector<int> Colle_fichier(Modele_grille& g, const QString& texte, bool code_usine, const QDate& aujourdhui) {
    // From a column hidden, nothing: the values would land where the user does not see them.
    if (g.Largeur_colonne(g.Colonne()) == 0) return {};
    if (!foundation::Collage_admis(texte, lignes_collees_max)) return {};
    const auto entier = [](const QString& t, int chiffres) -> std::optional<QString> {
        if (t.isEmpty() || t.size() > chiffres) return std::nullopt;
        for (const QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        return Nombre_fichier(t);
    };
    const auto regle = [&](int r, int c, const QString& valeur) -> std::optional<QString> {
        const QString t = valeur.trimmed();
        const QString ancienne = g.Texte(r, c);
        switch (c) {
            case col::code:
                // A code of the factory's letters, as a file may hold, is given back as it stands.
                if (t == ancienne.trimmed()) return ancienne;
                return t.isEmpty() ? std::optional(t) : entier(t, code_usine ? 4 : 6);
            case col::version: return t.isEmpty() ? std::optional(t) : entier(t, 2);
            case col::date: {
                if (t.isEmpty()) return t;
                const auto complete = Complete_date(t, aujourdhui);
                const auto jour = complete ? Jour_saisi(*complete) : std::nullopt;
                if (!jour) return std::nullopt;
                return Jour(*jour);
            }
            case col::quantite: {
                // Eight characters at most, one decimal, as typed there.
                static const QRegularExpression nombre(QStringLiteral("^-?([0-9]{1,6}(\\.[0-9]?)?|\\.[0-9])$"));
                QString n = t;
                n.replace(QLatin1Char(','), QLatin1Char('.'));
                if (n.isEmpty()) return n;
                if (n.size() > 8 || !nombre.match(n).hasMatch()) return std::nullopt;
                return n;
            }
            default:
                // The row number and the hidden rank are the editor's own.
                if (t != ancienne.trimmed()) return std::nullopt;
                return ancienne;
        }
    };
    const std::vector<foundation::Valeur_collee> collees = foundation::Colle_texte(g, texte, false, regle);
    foundation::Signale_valeurs_refusees(g, collees);
    std::vector<int> lignes;
    for (const foundation::Valeur_collee& v : collees)
        if (lignes.empty() || lignes.back() != v.ligne) lignes.push_back(v.ligne);
    return lignes;
}

int Lignes_retirees(const Modele_grille& g, const Modele_grille& controle) {
    std::set<QString> gardees;
    for (int r = 1; r < g.Nb_lignes(); ++r)
        if (!g.Texte(r, col::code).trimmed().isEmpty()) gardees.insert(g.Texte(r, col::origine));
    int retirees = 0;
    for (int r = 1; r < controle.Nb_lignes(); ++r) {
        const QString origine = controle.Texte(r, col::origine);
        if (!origine.isEmpty() && !controle.Texte(r, col::code).trimmed().isEmpty() && !gardees.count(origine))
            ++retirees;
    }
    return retirees;
}

bool Decale_dates_fichier(Modele_grille& g, int ligne, int jours) {
    if (ligne < 1 || ligne >= g.Nb_lignes()) {
        platform::MsgBox(QStringLiteral("Sélectionnez une ligne !"));
        return false;
    }
    const auto jour = Jour_saisi(g.Texte(ligne, col::date));
    if (!jour) {
        platform::MsgBox(QStringLiteral("Sélectionnez une ligne correcte !"));
        return false;
    }
    const QString nouveau = Jour(jour->addDays(jours));
    for (int r = ligne; r < g.Nb_lignes(); ++r) g.Fixe_texte(r, col::date, nouveau);
    return true;
}

QStringList Lignes_fichier(const Modele_grille& g, bool code_usine) {
    QStringList lignes;
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        const QString code = g.Texte(r, col::code).trimmed();
        if (code.isEmpty()) continue;
        // Within what the fields hold (a save refuses a larger quantity before this).
        const double kilos = std::clamp(platform::Val(g.Texte(r, col::quantite)), -9999999.0, 9999999.0);
        const double version = std::clamp(platform::Val(g.Texte(r, col::version)), 0.0, 999.0);
        lignes << Ligne_frmm(Jour_saisi(g.Texte(r, col::date)).value_or(QDate()), code, int32_t(version),
                             std::llround(kilos * 100), code_usine);
    }
    return lignes;
}

namespace {

// The file no longer holds what the editor read: the factory wrote to it. Nothing is written over
// it; the user may read it again (his changes given up) or keep his grid to note them.
void Fichier_change(Modele_grille& g, Modele_grille& controle, const QString& chemin, bool code_usine, Fichier_lu& lu) {
    if (platform::MsgBox(QStringLiteral("Le fichier ") + QDir::toNativeSeparators(chemin) +
                             QStringLiteral(" a changé depuis son ouverture (l'usine y a sans doute écrit de "
                                            "nouvelles fabrications) : il n'est pas enregistré, pour ne rien "
                                            "perdre de ce qui y a été écrit.\n\nVoulez-vous le recharger ? Les "
                                            "modifications faites ici seront abandonnées : notez-les pour les "
                                            "refaire."),
                         platform::Boutons::OuiNon, platform::Icone::Exclamation) == platform::Reponse::Oui)
        Affiche_fichier(g, controle, chemin, code_usine, lu);
}

// Whether the file holds still exactly what the editor read.
bool Fichier_inchange(const QString& chemin, const Fichier_lu& lu) {
    return platform::Lit_fichier_octets(chemin) == lu;
}

// The lines a save writes. A row as it was read (its line's rank in the hidden column, its values
// those the snapshot holds for that line) keeps its line as the factory wrote it, the columns no
// field shows included: a batch number or a time written there tells the factory's batches apart,
// and a line posted, written again otherwise, would wait for the user as a line changed. The other
// rows are written from their values.
QStringList Lignes_a_ecrire(const Modele_grille& g, const Modele_grille& controle, bool code_usine,
                            const Fichier_lu& lu) {
    QStringList lignes = Lignes_fichier(g, code_usine);
    if (!lu) return lignes;
    QStringList lues;  // by rank, as Affiche_lignes_fichier counts them
    for (const QString& l : platform::Lignes_windows(*lu))
        if (!l.trimmed().isEmpty()) lues << l;
    std::map<QString, int> lues_controle;  // the snapshot's rows by their line's rank
    for (int r = 1; r < controle.Nb_lignes(); ++r)
        if (!controle.Texte(r, col::origine).isEmpty()) lues_controle.emplace(controle.Texte(r, col::origine), r);
    qsizetype k = 0;
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        if (g.Texte(r, col::code).trimmed().isEmpty()) continue;
        const qsizetype ecrite = k++;
        const auto c = lues_controle.find(g.Texte(r, col::origine));
        if (c == lues_controle.end()) continue;
        const int rang = c->first.toInt();
        if (rang < 1 || rang > lues.size()) continue;
        bool inchangee = true;
        for (const int colonne : {col::code, col::version, col::date, col::quantite})
            inchangee = inchangee && g.Texte(r, colonne) == controle.Texte(c->second, colonne);
        if (inchangee) lignes[ecrite] = lues[rang - 1];
    }
    return lignes;
}

}  // namespace

bool Enregistre_fichier(Modele_grille& g, Modele_grille& controle, const QString& chemin, bool code_usine, bool rapport,
                        const QDate& aujourdhui, Fichier_lu& lu) {
    if (!foundation::Grille_modifiee(g, controle)) {
        if (rapport) platform::MsgBox(QStringLiteral("Aucun changement effectué !"));
        return true;
    }
    // Told before any question: nothing the user answers could be written over it.
    if (!Fichier_inchange(chemin, lu)) {
        Fichier_change(g, controle, chemin, code_usine, lu);
        return false;
    }
    // Rows without a code go; one row stays.
    for (int r = g.Derniere_ligne(); r >= 1 && g.Nb_lignes() > 2; --r)
        if (g.Texte(r, col::code).trimmed().isEmpty()) g.Supprime_ligne(r);
    Numerote(g);
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        if (g.Texte(r, col::code).trimmed().isEmpty()) continue;
        const QString n = Ligne_texte(r);
        const double kilos = platform::Val(g.Texte(r, col::quantite));
        if (kilos == 0) {
            platform::MsgBox(QStringLiteral("Vous devez indiquer la quantité à la ligne ") + n + QStringLiteral(" !"));
            return false;
        }
        // Nine characters hold the hundredths: more would cut the line's quantity short.
        if (std::fabs(kilos) * 100 > double(centiemes_max)) {
            platform::MsgBox(QStringLiteral("La quantité à la ligne ") + n + QStringLiteral(" est trop grande !"));
            return false;
        }
        // Checked again by the rule of a day typed: a year of 226 never reaches the file.
        const auto moment = foundation::Lit_date_tapee(g.Texte(r, col::date));
        if (!moment) {
            platform::MsgBox(QStringLiteral("Date incorrecte à la ligne ") + n + QStringLiteral(" !"));
            return false;
        }
        const QDate jour = moment->date();
        if (jour > aujourdhui) {
            platform::MsgBox(QStringLiteral("La date à la ligne ") + n + QStringLiteral(" est dans le futur !"));
            return false;
        }
        if (kilos < 500 && platform::MsgBox(QStringLiteral("La quantité à la ligne ") + n +
                                                QStringLiteral(" est inférieure à 500 kg, est-ce correct ?"),
                                            platform::Boutons::OuiNon) != platform::Reponse::Oui)
            return false;
    }
    const QString affiche = QDir::toNativeSeparators(chemin);
    // The factory's lines the save leaves out go from its file for good: asked, as many as they are.
    if (const int retirees = Lignes_retirees(g, controle); retirees > 0) {
        const QString question =
            QStringLiteral("Cet enregistrement supprime ") + QString::number(retirees) +
            (retirees == 1 ? QStringLiteral(" fabrication du fichier ") : QStringLiteral(" fabrications du fichier ")) +
            affiche + QStringLiteral(" : voulez-vous continuer ?");
        if (platform::MsgBox(question, platform::Boutons::OuiNon) != platform::Reponse::Oui) return false;
    }
    const QStringList lignes = Lignes_a_ecrire(g, controle, code_usine, lu);
    // Lines already posted from this file, changed here, would be posted again.
    if (!Accepte_reecriture_fichier(chemin, lu ? platform::Lignes_windows(*lu) : QStringList(), lignes)) return false;
    const Fichier_lu ecrit = lignes.isEmpty() ? Fichier_lu() : Fichier_lu(platform::Octets_windows(lignes));
    switch (platform::Remplace_fichier_si_inchange(chemin, lu, ecrit)) {
        case platform::Remplacement_garde::Fait: break;
        case platform::Remplacement_garde::Change: Fichier_change(g, controle, chemin, code_usine, lu); return false;
        case platform::Remplacement_garde::Echec:
            platform::MsgBox(QStringLiteral("Impossible d'enregistrer le fichier ") + affiche + QStringLiteral(" : ") +
                             platform::Erreur_ecriture() + QStringLiteral(" !"));
            return false;
    }
    lu = ecrit;
    // The file now holds a line a row, in their order: each row's line is that one.
    for (int r = 1, rang = 0; r < g.Nb_lignes(); ++r)
        if (!g.Texte(r, col::code).trimmed().isEmpty()) g.Fixe_texte(r, col::origine, Ligne_texte(++rang));
    if (rapport) platform::MsgBox(QStringLiteral("Fichier ") + affiche + QStringLiteral(" enregistré !"));
    foundation::Copie_grille_controle(g, controle);
    return true;
}

std::optional<QDate> Ancienne_date_frmm(const QString& premiere_ligne) { return Jour_frmm(premiere_ligne.mid(1, 6)); }

QStringList Lignes_redatees(const QStringList& lignes, const QDate& nouvelle, bool frmm) {
    if (!frmm) return lignes;
    QStringList r;
    const QString jour = nouvelle.toString(QStringLiteral("yyMMdd"));
    for (const QString& l : lignes) r << (l.isEmpty() ? l : l.left(1) + jour + l.mid(7));
    return r;
}

bool Change_dates_fichier(const QString& chemin, bool frmm) {
    // What the file holds now: it is rewritten only while it still holds exactly that.
    const Fichier_lu lu = platform::Lit_fichier_octets(chemin);
    const auto lignes = lu ? std::optional(platform::Lignes_windows(*lu)) : std::nullopt;
    const QString affiche = QDir::toNativeSeparators(chemin);
    if (!lignes) {
        platform::MsgBox(QStringLiteral("Impossible de lire le fichier ") + affiche + QStringLiteral(" !"));
        return false;
    }
    const std::optional<QDate> ancienne = frmm ? Ancienne_date_frmm(lignes->value(0)) : std::nullopt;
    const QString texte_ancienne = ancienne ? Jour(*ancienne) : QString();
    std::optional<QDate> nouvelle = ancienne;
    for (;;) {
        // Cancelling answers an empty text, which keeps the old day.
        const QString reponse = platform::InputBox(QStringLiteral("L'ancienne date était le ") + texte_ancienne +
                                                       QStringLiteral(", entrez la nouvelle :"),
                                                   QString(), texte_ancienne)
                                    .value_or(QString())
                                    .trimmed();
        if (reponse.isEmpty()) break;
        if (const auto d = Jour_saisi(reponse)) {
            nouvelle = d;
            break;
        }
        platform::MsgBox(QStringLiteral("La date est incorrecte !"));
    }
    if (!nouvelle || nouvelle == ancienne) return false;
    const QString texte_nouvelle = Jour(*nouvelle);
    if (platform::MsgBox(
            QStringLiteral("Etes-vous sûr de vouloir changer la date des fabrications de ce fichier par ") +
                texte_nouvelle + QStringLiteral(" ?"),
            platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return false;
    const QStringList redatees = Lignes_redatees(*lignes, *nouvelle, frmm);
    if (!Accepte_reecriture_fichier(chemin, *lignes, redatees)) return false;
    platform::Remplacement_garde issue;
    {
        foundation::Sablier sablier;
        // The new file is complete before it takes the old one's name.
        issue = platform::Remplace_fichier_si_inchange(chemin, lu, platform::Octets_windows(redatees));
    }
    if (issue == platform::Remplacement_garde::Change) {
        platform::MsgBox(QStringLiteral("Le fichier ") + affiche +
                             QStringLiteral(" a changé pendant le changement de date (l'usine y a sans doute écrit "
                                            "de nouvelles fabrications) : ses dates ne sont pas changées, pour ne "
                                            "rien perdre de ce qui y a été écrit. Recommencez le changement de date "
                                            "sur le fichier tel qu'il est maintenant."),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    if (issue == platform::Remplacement_garde::Echec) {
        platform::MsgBox(QStringLiteral("Impossible d'écrire le fichier ") + affiche + QStringLiteral(" : ") +
                         platform::Erreur_ecriture() + QStringLiteral(" !"));
        return false;
    }
    platform::MsgBox(QStringLiteral("Le fichier ") + affiche +
                     QStringLiteral(" a gardé son nom mais toutes les fabrications qui y figurent ont été datées au ") +
                     texte_nouvelle + QStringLiteral("."));
    return true;
}

}  // namespace production
