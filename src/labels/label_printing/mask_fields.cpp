/*
 * Fills the fields of one mask text in a fixed order, from the label's data or from the operator's
 * answers. Each field found is swapped for a one-character mark while its value waits in a list,
 * and the marks become their values only at the end. A field the text does not hold asks nothing.
 * The batch number is kept in the caller's answers, so that texts filled with the same answers
 * share it.
 */
#include "labels/label_printing/mask_fields.h"

#include <QStringList>
#include <functional>

#include "foundation/services/date_helpers.h"
#include "labels/print_state/print_state.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

// A filled field is held by a mark of the private-use area until every field is found, so that
// a product name or an operator's answer holding "§CODE" is never taken for a field.
constexpr char16_t premiere_marque = 0xE000;
// A mark minus U+E000 is the index of its value: U+E002 stands for valeurs[2].
constexpr char16_t derniere_marque = 0xE0FF;

// Marks already present in the mask text would be read by Lisible as filled fields, so they go
// before the first field is filled.
QString Sans_marques(QString texte) {
    texte.removeIf([](QChar c) { return c.unicode() >= premiere_marque && c.unicode() <= derniere_marque; });
    return texte;
}

// The marks in `texte` point into `valeurs` by position, so values may only be appended, never
// removed or reordered.
struct Texte_en_cours {
    QString texte;
    QStringList valeurs;

    // The text as the operator reads it, the fields already filled put back.
    QString Lisible(const QString& partie) const {
        QString r;
        // A value is appended without being scanned, so a mark character inside an operator's
        // answer stays plain text.
        for (const QChar c : partie)
            if (c.unicode() >= premiere_marque && c.unicode() < premiere_marque + valeurs.size())
                r += valeurs[c.unicode() - premiere_marque];
            else
                r += c;
        return r;
    }
    QString Resultat() const { return Lisible(texte); }
    // The first occurrence of the field replaced by what `valeur` gives for it (the text before
    // the field given to it).
    void Remplace(const QString& champ, const std::function<QString(const QString& avant)>& valeur) {
        // When the field is absent `valeur` is not called, which is what keeps its question from
        // being asked.
        const qsizetype i = texte.indexOf(champ, 0, Qt::CaseInsensitive);
        if (i < 0) return;
        const QString v = valeur(Lisible(texte.left(i)));
        // The mark takes the list's size before the value is appended, so both get the same index.
        texte.replace(i, champ.size(), QChar(char16_t(premiere_marque + valeurs.size())));
        valeurs << v;
    }
};

// A box closed without an answer gives the same empty text as an empty answer; each caller decides
// whether to accept it.
QString Saisie(const QString& invite, const QString& titre, const QString& defaut = QString()) {
    return platform::InputBox(invite, titre, defaut).value_or(QString());
}

// `refus` gives the message that rejects a date, or an empty text to accept it.
QString Date_saisie(const QString& invite, const QString& titre, const std::function<QString(const QDate&)>& refus) {
    for (;;) {
        const auto lue = foundation::Lit_date_texte(Saisie(invite, titre));
        if (!lue) {
            platform::MsgBox(QStringLiteral("Entrez une date !"));
            continue;
        }
        const QString message = refus(lue->date());
        if (message.isEmpty()) return platform::Format_date(lue->date(), QStringLiteral("dd/mm/yyyy"));
        platform::MsgBox(message);
    }
}

QString Lot(const Contexte_champs_masque& c) {
    const QString invite = QStringLiteral("Entrez le n° de lot de cette étiquette : ");
    const QString titre = QStringLiteral("N° lot étiquette");
    // Set before the question, so it stays true even when the answer is empty.
    lot_saisi = true;
    if (c.code_site != QLatin1String("41")) return Saisie(invite, titre);
    // Site 41 is offered the current day, 050324 for 5 March 2024, and cannot leave the box empty.
    const QString defaut = platform::Format_date(c.maintenant.date(), QStringLiteral("ddmmyy"));
    for (;;) {
        const QString lot = platform::Trim(Saisie(invite, titre, defaut));
        if (!lot.isEmpty()) return lot;
        platform::MsgBox(QStringLiteral("Le n° de lot est obligatoire !"));
    }
}

}  // namespace

QString Remplit_champs_masque(const QString& texte, const Contexte_champs_masque& contexte,
                              Saisies_champs_masque& saisies) {
    Texte_en_cours t{Sans_marques(texte), {}};
    const QDate edition = contexte.date_edition;
    // Longer names must be filled before the names they begin with: with §CODE first, "§CODEBARRE"
    // would become the product code followed by "BARRE". The same holds for §DATEP and §DATEF
    // before §DATE, and §LOT_NR before §LOT.
    t.Remplace(QStringLiteral("§CODEBARRE"), [&](const QString&) { return contexte.code_barre; });
    t.Remplace(QStringLiteral("§CODE"), [&](const QString&) { return contexte.code_produit; });
    // The prompt is the text before the field, where only §CODEBARRE and §CODE are filled by now;
    // a §DATE there still shows as "§DATE".
    t.Remplace(QStringLiteral("§QUOI"), [](const QString& avant) {
        for (;;) {
            const QString reponse = platform::Trim(Saisie(avant, QString()));
            if (!reponse.isEmpty()) return reponse;
        }
    });
    t.Remplace(QStringLiteral("§DATEP"), [&](const QString&) {
        return Date_saisie(QStringLiteral("Entrez la date de péremption de cette étiquette : "),
                           QStringLiteral("Date de péremption"), [&](const QDate& d) {
                               // The print date itself is refused: the expiry must be at least one
                               // day later.
                               return d > edition ? QString()
                                                  : QStringLiteral("La date de péremption n'est pas dans le futur !");
                           });
    });
    t.Remplace(QStringLiteral("§DATEF"), [&](const QString&) {
        return Date_saisie(QStringLiteral("Entrez la date de fabrication : "), QStringLiteral("Date de fabrication"),
                           [&](const QDate& d) {
                               // Here the print date itself is accepted.
                               return d <= edition ? QString()
                                                   : QStringLiteral(
                                                         "La date de fabrication ne peut pas être plus tard "
                                                         "qu'aujourd'hui !");
                           });
    });
    t.Remplace(QStringLiteral("§COMMENT"), [](const QString&) {
        for (;;) {
            const QString commentaire =
                Saisie(QStringLiteral("Entrez le commentaire de cette étiquette : "), QStringLiteral("Commentaire"));
            // An empty comment passes, and so does one of exactly 80.
            if (commentaire.size() <= longueur_maximale_commentaire) return commentaire;
            platform::MsgBox(QStringLiteral("Le commentaire ne peut dépasser 80 caractères"));
        }
    });
    t.Remplace(QStringLiteral("§DATE"),
               [&](const QString&) { return platform::Format_date(edition, QStringLiteral("yymmdd")); });
    t.Remplace(QStringLiteral("§NOW"), [&](const QString&) {
        // The day comes from the print date but the time from the current moment.
        return platform::Format_date(edition, QStringLiteral("dd/mm/yyyy")) + QLatin1Char(' ') +
               platform::Format_date(contexte.maintenant, QStringLiteral("hh:nn"));
    });
    t.Remplace(QStringLiteral("§NOM"), [&](const QString&) { return contexte.nom_produit; });
    if (contexte.code_site == QLatin1String("48"))
        t.Remplace(QStringLiteral("§LOT_NR"), [](const QString&) { return QString(); });
    t.Remplace(QStringLiteral("§LOT"), [&](const QString&) {
        // An empty answer is also stored, so it is not asked again for the next text.
        if (!saisies.lot) saisies.lot = Lot(contexte);
        return *saisies.lot;
    });
    t.Remplace(QStringLiteral("§QTE"), [](const QString&) {
        for (;;) {
            const QString reponse =
                platform::Trim(Saisie(QStringLiteral("Entrez la quantité unitaire de cette étiquette : "),
                                      QStringLiteral("Quantité unitaire")));
            // The number is only used for the check; the label gets the trimmed text as typed.
            const auto quantite = platform::CDbl(reponse);
            if (!quantite)
                platform::MsgBox(QStringLiteral("Entrez une quantité !"));
            else if (*quantite <= 0)
                platform::MsgBox(QStringLiteral("La quantité doit être non nulle et positive !"));
            else
                return reponse;
        }
    });
    return t.Resultat();
}

}  // namespace labels
