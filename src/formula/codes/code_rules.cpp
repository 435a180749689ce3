/*
 * Cuts comma-separated administrative codes into fields, cleans them and joins them again in a
 * normalised form. Every field reader starts from Decoupe_code_administratif, whose comma count
 * lets it tell a missing field from an empty one; the readers then differ in what they trim and in
 * their fallbacks. The functions work on text alone, except the reporting cleaner, which reads the
 * site configuration and may show message boxes.
 */
#include "formula/codes/code_rules.h"

#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formula {

Champs_code_administratif Decoupe_code_administratif(const QString& code) {
    Champs_code_administratif c;
    QString* champs[] = {&c.champ_1, &c.champ_2, &c.champ_3, &c.reste};
    int champ = 0;
    for (const QChar car : code) {
        // At the third comma `champ` reaches 3 and later commas are kept as text, so "F,G,C,L,X"
        // leaves "L,X" in `reste` and the index stays inside the array.
        if (car == QLatin1Char(',') && champ < 3) {
            ++champ;
            ++c.virgules;
            continue;
        }
        *champs[champ] += car;
    }
    return c;
}

QString Nettoie_code_administratif(const QString& code, QString* retires) {
    QString r;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        const bool garde =
            (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u',';
        if (garde)
            r += c;
        else if (retires)
            *retires += c;
    }
    return r;
}

QString Code_caractere(QChar caractere) {
    const QByteArray octets = platform::Encode_windows(QString(caractere));
    // A "?" byte coming from any other character is taken as the encoder's substitute, so that
    // character is numbered by its UTF-16 value instead; a real "?" gives 63.
    if (octets.size() == 1 && (octets[0] != '?' || caractere == QLatin1Char('?')))
        return QString::number(uchar(octets[0]));
    return QString::number(caractere.unicode());
}

QString Nettoie_code_administratif_signale(const QString& code) {
    QString retires;
    const QString r = Nettoie_code_administratif(code, &retires);
    if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
        for (const QChar c : retires) platform::MsgBox(Code_caractere(c));
    return r;
}

QString Code_usine_formule(const QString& code) {
    const auto c = Decoupe_code_administratif(code);
    return c.champ_1.isEmpty() ? c.champ_2.trimmed() : c.champ_1;
}

QString Code_gestion_formule(const QString& code) {
    const auto c = Decoupe_code_administratif(code);
    if (c.virgules == 0) return code.trimmed();
    if (c.champ_2.isEmpty() && c.virgules >= 2) return c.champ_1.trimmed();
    return c.champ_2.trimmed();
}

QString Code_compatibilite_formule(const QString& code) {
    const auto c = Decoupe_code_administratif(code);
    return c.virgules >= 2 ? c.champ_3 : QString();
}

QString Code_label_formule(const QString& code) {
    const auto c = Decoupe_code_administratif(code);
    return c.virgules >= 3 ? c.reste.trimmed() : QString();
}

QString Assemble_code_formule(const QString& usine, const QString& gestion, const QString& compatibilite,
                              const QString& reste) {
    if (gestion.isEmpty() && compatibilite.isEmpty() && reste.isEmpty()) return usine;
    // Both commas are written even around empty parts, so each part keeps its position: F, nothing
    // and C give "F,,C".
    QString r = usine + QLatin1Char(',') + gestion + QLatin1Char(',') + compatibilite;
    if (!reste.isEmpty()) r += QLatin1Char(',') + reste;
    return r;
}

QString Normalise_code_formule(const QString& code_adm, const QString& code_cont) {
    const auto c = Decoupe_code_administratif(code_adm.trimmed());
    // The comma count decides, not the text of field 3: with `code_cont` X, "F,G" gives "F,G,X"
    // but "F,G," stays "F,G,".
    return Assemble_code_formule(c.champ_1, c.champ_2, c.virgules >= 2 ? c.champ_3 : code_cont, c.reste);
}

QString Code_usine_mp(const QString& code) {
    const auto c = Decoupe_code_administratif(code);
    return code.startsWith(QLatin1Char(',')) ? c.champ_2 : c.champ_1;
}

QString Code_gestion_mp(const QString& code) {
    const auto c = Decoupe_code_administratif(code);
    return c.virgules == 0 ? code : c.champ_2;
}

Codes_matiere_premiere Decoupe_codes_matiere_premiere(const QString& code) {
    const QString t = code.trimmed();
    const auto c = Decoupe_code_administratif(t);
    if (c.virgules == 0) return {t, t, {}, {}};
    Codes_matiere_premiere r{c.champ_1.trimmed(), c.champ_2.trimmed(), c.champ_3.trimmed(), c.reste.trimmed()};
    // The fields are trimmed before this test, so "F, ,C" falls back to F like "F,,C"; "F," has
    // one comma and keeps an empty management code.
    if (r.gestion.isEmpty() && c.virgules >= 2) r.gestion = r.usine;
    return r;
}

}  // namespace formula
