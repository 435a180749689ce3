#include "formula/import/formula_import.h"

#include <algorithm>
#include <cmath>

#include "formula/sent_list/sent_list.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formula {
namespace {

enum Balise : int {
    debut_formule = 1,
    nom = 3,
    date_validation = 11,
    ingredient = 15,
    nutriment = 17,
    taille_batch = 22,
    titres_colonnes = 27,
};

// Where an ingredient line holds its codes, name and value (field numbers, key and tag included).
// The formulation side's export gives one code, the name and the value; the ALL file that this
// program writes gives the factory code, the management code, the factory code again, the name and
// the percentage (without the first column at site 16), under column titles of its own.
struct Colonnes_ingredient {
    int code_usine = 3;
    int code_gestion = 3;
    int nom = 4;
    int valeur = 5;
};

Colonnes_ingredient Colonnes_des_titres(const Type_champs_ligne& c) {
    QStringList titres;
    for (int k = 3; k <= c.nb_champs; ++k) titres << c.champs[size_t(k)].trimmed();
    if (titres == QStringList{"COMP", "COGESTION", "COUSINE", "LIBMP", "PCT"}) return {3, 4, 6, 7};
    if (titres == QStringList{"COMP", "COUSINE", "LIBMP", "PCT"}) return {4, 3, 5, 6};
    return {};
}

// Thrown by the reading of one line, caught by the reading of the file.
struct Ligne_illisible {
    QString raison;
};

double Nombre(const QString& champ, const QString& quoi) {
    const auto v = platform::CDbl(champ.trimmed());
    if (!v || !std::isfinite(*v))
        throw Ligne_illisible{quoi + QStringLiteral(" n'est pas un nombre : '") + champ.trimmed() + QLatin1Char('\'')};
    return *v;
}

// The date of a tag 11, in the forms the program itself writes: "dd/mm/yyyy hh:mm:ss" (the ALL
// writer), "dd/mm/yyyy", the ISO form of the bases and the dd-MON-yy of the RJE file.
QDate Date_validation(const QString& champ) {
    const QString t = champ.trimmed();
    for (const char* forme : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy H:mm:ss", "d/M/yyyy H:mm:ss", "dd/MM/yyyy HH:mm",
                              "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(forme));
        if (d.isValid()) return d.date();
    }
    if (t.size() == 9 && t.at(2) == QLatin1Char('-') && t.at(6) == QLatin1Char('-')) {
        const QDate d = foundation::Convertit_date_oracle(t);
        if (d.isValid() && d != platform::Date_zero()) return d;
    }
    throw Ligne_illisible{QStringLiteral("la date de validation est illisible : '") + t + QLatin1Char('\'')};
}

// The formula being read, with what finishing it needs.
struct Formule_en_cours {
    Type_formule formule;
    int plus_grande_ligne = 0;  // none yet
};

void Termine(Formule_en_cours& f) { Reporte_reste_sur_ligne(f.formule, f.plus_grande_ligne); }

}  // namespace

Type_champs_ligne Decoupe_ligne_export(const QString& ligne) {
    return Decoupe_ligne_champs(ligne, QLatin1Char('|'), true);
}

std::optional<std::vector<Type_formule>> Lit_formules_export(const QStringList& lignes, Erreur_export& erreur,
                                                             QStringList* ignorees) {
    std::vector<Formule_en_cours> formules;
    // Tag 27: both stay for the next formulas until another tag 27.
    bool en_poids = false;
    Colonnes_ingredient colonnes;
    const auto ignore = [&](int i, const QString& raison) {
        if (ignorees)
            *ignorees << QStringLiteral("ligne ") + QString::number(i + 1) + QStringLiteral(" ignorée : ") + raison;
    };
    for (int i = 0; i < lignes.size(); ++i) {
        QString texte = lignes.at(i);
        while (texte.endsWith(QLatin1Char(' '))) texte.chop(1);
        if (texte.trimmed().isEmpty()) continue;
        try {
            const Type_champs_ligne c = Decoupe_ligne_export(texte);
            const auto champ = [&](int k) { return c.champs[size_t(k)]; };
            // The tag is the numeric value of field 2; a line without one, or whose tag is not a
            // whole number, carries a tag of no use here.
            const QString balise_lue = champ(2).trimmed();
            if (c.nb_champs < 2 || balise_lue.isEmpty() || !platform::CDbl(balise_lue)) {
                ignore(i, QStringLiteral("balise absente ou illisible"));
                continue;
            }
            const double valeur_balise = platform::Val(balise_lue);
            const int balise =
                valeur_balise == std::floor(valeur_balise) && std::fabs(valeur_balise) < 1000 ? int(valeur_balise) : 0;
            if (balise == debut_formule) {
                if (!formules.empty()) Termine(formules.back());
                Formule_en_cours nouvelle;
                Type_formule& f = nouvelle.formule;
                const double cle = platform::Val(champ(1));
                f.code_gestion = platform::CStr(cle);
                f.code_usine = f.code_gestion;
                f.numero = int32_t(std::clamp(cle, -2147483648.0, 2147483647.0));
                f.indice_version = 1;
                formules.push_back(std::move(nouvelle));
                continue;
            }
            switch (balise) {
                case nom:
                case date_validation:
                case taille_batch:
                case titres_colonnes:
                case ingredient:
                case nutriment: break;
                default: continue;  // other tags
            }
            if (formules.empty()) {
                ignore(i, QStringLiteral("elle précède la première formule (balise 1)"));
                continue;
            }
            // The value a line is there for: a line without it is refused, a value read as 0 or
            // left out would change the formula.
            const auto requis = [&](int k) {
                if (c.nb_champs < k)
                    throw Ligne_illisible{QStringLiteral("la ligne est incomplète (") + QString::number(c.nb_champs) +
                                          QStringLiteral(" champs au lieu de ") + QString::number(k) +
                                          QLatin1Char(')')};
                return champ(k);
            };
            Formule_en_cours& en_cours = formules.back();
            Type_formule& f = en_cours.formule;
            switch (balise) {
                case nom: f.nom = champ(3).trimmed(); break;
                case date_validation:
                    // No date given: the formula has none.
                    if (champ(3).trimmed().isEmpty()) {
                        ignore(i, QStringLiteral("date de validation absente"));
                        break;
                    }
                    f.date_validation = QDateTime(Date_validation(champ(3)), QTime(0, 0));
                    break;
                case taille_batch: {
                    if (champ(3).trimmed().isEmpty()) {
                        ignore(i, QStringLiteral("taille de batch absente"));
                        break;
                    }
                    const double t = std::nearbyint(Nombre(champ(3), QStringLiteral("la taille de batch")));
                    if (t < -32768 || t > 32767)
                        throw Ligne_illisible{QStringLiteral("la taille de batch est hors limites : ") +
                                              champ(3).trimmed()};
                    f.taille_batch = int16_t(t);
                    break;
                }
                case titres_colonnes:
                    colonnes = Colonnes_des_titres(c);
                    en_poids = champ(5).trimmed() == QLatin1String("POIDS");
                    break;
                case ingredient: {
                    Type_ligne_mp l;
                    const QString valeur_lue = requis(colonnes.valeur);
                    l.nom_mp = champ(colonnes.nom).trimmed();
                    const double valeur = Nombre(valeur_lue, en_poids ? QStringLiteral("le poids de la matière")
                                                                      : QStringLiteral("le pourcentage de la matière"));
                    if (en_poids) {
                        if (f.taille_batch == 0)
                            throw Ligne_illisible{
                                QStringLiteral("des poids sont donnés sans taille de batch (balise 22)")};
                        l.quantite_batch = valeur;
                        l.pourcentage = std::floor(valeur / f.taille_batch * 100000 + 0.5) / 1000;
                    } else {
                        l.pourcentage = valeur;
                        l.quantite_batch = l.pourcentage * f.taille_batch / 100;
                    }
                    // Codes shorter than four characters are completed with zeros.
                    const auto code = [&](int k) {
                        QString t = champ(k).trimmed();
                        while (t.size() < 4) t += QLatin1Char('0');
                        return t;
                    };
                    l.code_gestion_mp = code(colonnes.code_gestion);
                    l.code_usine_mp = code(colonnes.code_usine);
                    if (!Ajoute_ligne(f, l))
                        throw Ligne_illisible{QStringLiteral("la formule a plus de ") + QString::number(nb_max_lignes) +
                                              QStringLiteral(" lignes de composition")};
                    f.total += l.pourcentage;
                    if (en_cours.plus_grande_ligne == 0 ||
                        l.pourcentage > f.lignes[size_t(en_cours.plus_grande_ligne)].pourcentage)
                        en_cours.plus_grande_ligne = f.nb_lignes;
                    break;
                }
                case nutriment: {
                    Type_nutriment n;
                    const QString valeur_lue = requis(6);
                    const double numero = std::trunc(Nombre(champ(3), QStringLiteral("le numéro du nutriment")));
                    if (numero < -2147483648.0 || numero > 2147483647.0)
                        throw Ligne_illisible{QStringLiteral("le numéro du nutriment est hors limites : ") +
                                              champ(3).trimmed()};
                    n.numero_nutriment = int32_t(numero);
                    n.nom_nutriment = champ(4).trimmed();
                    n.valeur = Nombre(valeur_lue, QStringLiteral("la valeur du nutriment"));
                    if (!Ajoute_nutriment(f, n))
                        throw Ligne_illisible{QStringLiteral("la formule a plus de ") +
                                              QString::number(nb_max_nutriments) + QStringLiteral(" nutriments")};
                    break;
                }
                default: break;
            }
        } catch (const Ligne_illisible& e) {
            erreur = {i + 1, e.raison};
            return std::nullopt;
        }
    }
    if (!formules.empty()) Termine(formules.back());
    std::vector<Type_formule> lues;
    lues.reserve(formules.size());
    for (Formule_en_cours& f : formules) lues.push_back(std::move(f.formule));
    return lues;
}

bool Importe_fichier_formules(const QString& chemin, const QString& fichier_rje, bool ajout) {
    const auto lignes = platform::Lit_lignes_windows(chemin);
    if (!lignes) {
        platform::MsgBox(Message_fichier_rje(chemin));
        return false;
    }
    Erreur_export erreur;
    QStringList ignorees;
    auto formules = Lit_formules_export(*lignes, erreur, &ignorees);
    for (const QString& ignoree : ignorees)
        foundation::Ecrit_journal(QStringLiteral("Fichier ") + chemin + QStringLiteral(", ") + ignoree);
    if (!formules) {
        const QString texte = QStringLiteral("Le fichier ") + chemin +
                              QStringLiteral(" ne peut être importé : ligne ") + QString::number(erreur.ligne) +
                              QStringLiteral(", ") + erreur.raison +
                              QStringLiteral(".\rAucune formule de ce fichier n'est importée.");
        foundation::Ecrit_journal(texte);
        platform::MsgBox(texte);
        return false;
    }

    // Whole or not at all: a formula the RJE format cannot carry as it is (a comma in a code moves
    // the fields after it) refuses the file before anything is written.
    // The transfer's file is the program's own, read back by the writers: in the free layout, which
    // cuts neither a code nor a name and keeps the nutrients' numbers.
    QStringList rje;
    for (Type_formule& f : *formules) {
        if (const QString refus = Refus_formule_rje(f, true); !refus.isEmpty()) {
            const QString texte = QStringLiteral("Le fichier ") + chemin +
                                  QStringLiteral(" ne peut être importé : la formule ") + f.code_gestion +
                                  QStringLiteral(" (") + f.nom + QStringLiteral(") n'est pas transmissible, ") + refus +
                                  QStringLiteral(".\rAucune formule de ce fichier n'est importée.");
            foundation::Ecrit_journal(texte);
            platform::MsgBox(texte);
            return false;
        }
        for (QString& l : Lignes_formule_rje(f, 0, 0, true)) rje << std::move(l);
    }
    if (!(ajout ? platform::Ajoute_lignes_windows_entieres(fichier_rje, rje)
                : platform::Ecrit_fichier_windows(fichier_rje, rje))) {
        platform::MsgBox(Message_fichier_rje(fichier_rje));
        return false;
    }
    codes_elements_envoyes.clear();
    lignes_elements_envoyes.clear();
    raisons_elements_envoyes.clear();
    for (const Type_formule& f : *formules) {
        codes_elements_envoyes << f.code_gestion;
        lignes_elements_envoyes << f.nom;
        raisons_elements_envoyes << QString();
    }
    formules_lues = std::move(*formules);
    foundation::Ecrit_journal(QStringLiteral("Fichier ") + chemin + QStringLiteral(" importé : ") +
                              QString::number(formules_lues.size()) + QStringLiteral(" formule(s)"));
    return true;
}

}  // namespace formula
