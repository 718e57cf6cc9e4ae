#pragma once
// Resource numbers of Brisnel's pictures (Brisnel.rc embeds the files of notice/art).
// Read by the resource compiler too: numbers only.

#define BRISNEL_ART_TEXT 100    // text.gif, the announcement (imgText)
#define BRISNEL_ART_TOCHKA 101  // tochka.gif, the decimal point (imgTochka)
#define BRISNEL_ART_CIF0 110    // cif0.gif .. cif9.gif: 110 + n (imgCif)
#define BRISNEL_ART_PIC0 120    // pic0.jpg .. pic5.jpg: 120 + k (imgPic)
