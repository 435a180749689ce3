/*
 * Turns a fixed text of a mask into the choices a window can show, and those choices back into a
 * text, without any widget. Composition_de lays what the text holds over the defaults,
 * Refus_composition returns the message that blocks bad choices, and Texte_compose applies the
 * choices to a copy of the former text. The functions share no state; line ends are CR LF in the
 * stored form and "\n" in the displayed one.
 */
#include "labels/mask_editor/text_composition.h"

namespace labels {

QStringList Tailles_texte() {
    return {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("12"),
            QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("20"), QStringLiteral("24"),
            QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
}

QStringList Polices_code39() {
    QStringList polices;
    for (const char* t : {"12", "18", "24", "36", "48", "54", "72"})
        polices << QStringLiteral("BARCODES %1Pts").arg(QLatin1String(t));
    for (const char* t : {"12", "18", "24", "32", "48", "54", "72"})
        polices << QStringLiteral("CodeBarre39-%1").arg(QLatin1String(t));
    return polices;
}

QStringList Tailles_code_barre() {
    return {QStringLiteral("12"), QStringLiteral("18"), QStringLiteral("24"), QStringLiteral("36"),
            QStringLiteral("48"), QStringLiteral("54"), QStringLiteral("72")};
}

QString Police_code_barre(int type) {
    return type == 1 ? QStringLiteral("Code 128 Normal") : type == 2 ? QStringLiteral("EanT30Rfz") : QString();
}

Codes_barres_disponibles Polices_code_barre_installees() { return {}; }

QString Lignes_affichees(const QString& stocke) {
    QString t = stocke;
    // The pairs go first: replacing the lone CR first would turn one CR LF into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString Lignes_stockees(const QString& affiche) {
    // Going through the displayed form makes the call repeatable: "a\r\nb" becomes "a\nb" and then
    // "a\r\nb" again, never "\r\r\n".
    QString t = Lignes_affichees(affiche);
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

Composition_texte Composition_de(const factories::Type_texte_masque& t, const QString& type_code_barre_site) {
    Composition_texte c;
    // An empty or unknown site setting gives Code 128; a text that already is a barcode replaces
    // this with its own type below.
    c.type_code_barre =
        type_code_barre_site.trimmed().compare(QLatin1String("CODE39"), Qt::CaseInsensitive) == 0 ? 0 : 1;
    c.rotation = t.angle == 90;
    if (t.code_barre) {
        c.code_barre = true;
        c.type_code_barre = t.type_code_barre;
        if (!t.police.isEmpty()) {
            // For the other types police_cb keeps its Code 39 default, ready if the user switches
            // to Code 39.
            if (t.type_code_barre == 0) c.police_cb = t.police;
            c.taille_cb = QString::number(t.taille);
        }
        c.texte_cb = t.texte;
    } else {
        c.texte = Lignes_stockees(t.texte);
        if (!t.police.isEmpty()) {
            c.police = t.police;
            c.taille = QString::number(t.taille);
        }
        c.gras = t.gras;
        c.italique = t.italique;
        c.souligne = t.souligne;
    }
    return c;
}

QString Refus_composition(const Composition_texte& c) {
    const bool normal = !c.code_barre;
    // Code 128 and EAN-13 take their font from Police_code_barre, so there is none to choose.
    if (!normal && c.type_code_barre != 0) return {};
    const QString& police = normal ? c.police : c.police_cb;
    const QString& taille = normal ? c.taille : c.taille_cb;
    if (police.trimmed().isEmpty()) return QStringLiteral("Vous devez indiquer une police !");
    // A size that is no number would print at a default size the user never chose.
    bool nombre = false;
    if (taille.trimmed().toDouble(&nombre) <= 0 || !nombre) return QStringLiteral("Vous devez indiquer la taille !");
    return {};
}

factories::Type_texte_masque Texte_compose(const Composition_texte& c, const factories::Type_texte_masque& avant) {
    // Starting from the former text keeps the fields that the choices do not cover.
    factories::Type_texte_masque t = avant;
    const QString& texte = c.code_barre ? c.texte_cb : c.texte;
    if (texte.isEmpty()) return t;
    t.angle = c.rotation ? 90 : 0;
    if (c.code_barre) {
        t.type_code_barre = int16_t(c.type_code_barre);
        t.police = c.type_code_barre == 0 ? c.police_cb.trimmed() : Police_code_barre(c.type_code_barre);
        t.taille = c.taille_cb.trimmed().toDouble();
        t.gras = t.italique = t.souligne = false;
        t.texte = texte;
        t.code_barre = true;
    } else {
        t.police = c.police.trimmed();
        t.taille = c.taille.trimmed().toDouble();
        t.gras = c.gras;
        t.italique = c.italique;
        t.souligne = c.souligne;
        t.texte = Lignes_stockees(texte);
        t.code_barre = false;
        t.type_code_barre = 0;
    }
    return t;
}

}  // namespace labels
