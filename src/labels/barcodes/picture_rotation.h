#pragma once
// Turning a drawn picture: the mask texts and barcodes turned a quarter turn are drawn upright,
// then copied turned.
#include <QImage>

namespace labels {

// The angle every caller passes: a quarter turn, clockwise on the screen (radians).
inline constexpr double quart_de_tour_horaire = -1.5707964;

// The picture turned by `angle` radians (negative: clockwise on the screen) about its centre, in
// a picture whose width is the source's height and whose height is its width. With a quarter
// turn clockwise the source's top edge becomes the right edge and a text reads from top to
// bottom; quarter turns copy every pixel exactly. Other angles leave what the turned picture does
// not cover transparent (white in a picture without transparency).
QImage Tourne_image(const QImage& source, double angle = quart_de_tour_horaire);

}  // namespace labels
