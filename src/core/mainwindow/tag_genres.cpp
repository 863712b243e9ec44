/*
 * Holds one fixed list of genre names for the genre box: "Audiobook" first, then 80 ID3v1 names
 * and 68 Winamp extension names, 149 items in all. Because the names follow their numbering order
 * after that single leading item, each genre number g sits at list index g + 1; for example genre
 * 17, "Rock", is the eighteenth entry after "Audiobook" and so item 18.
 */
#include "mainwindow/tag_genres.h"

namespace sonarvo {

// Returns a reference to the one list, never a copy, so every caller sees the same items in the
// same order; the reference stays valid for the rest of the program because the list is a
// function-local static. Nothing here adds, removes or reorders items after it is built.
const QStringList& TagGenreItems() {
  // Built once, on the first call; C++ runs that initialisation only once even if several threads
  // make the first call together, and every later call returns the same object. Inserting or
  // removing a name anywhere before the end shifts every later genre by one place and breaks the g
  // + 1 relation between a genre number and its place in the box. Names are kept exactly as
  // written, letter case and spelling included.
  static const QStringList kGenres = {
      QStringLiteral("Audiobook"),
      // ID3v1 0 to 79
      QStringLiteral("Blues"), QStringLiteral("Classic Rock"), QStringLiteral("Country"), QStringLiteral("Dance"),
      QStringLiteral("Disco"), QStringLiteral("Funk"), QStringLiteral("Grunge"), QStringLiteral("Hip-Hop"),
      QStringLiteral("Jazz"), QStringLiteral("Metal"), QStringLiteral("New Age"), QStringLiteral("Oldies"),
      QStringLiteral("Other"), QStringLiteral("Pop"), QStringLiteral("R&B"), QStringLiteral("Rap"),
      QStringLiteral("Reggae"), QStringLiteral("Rock"), QStringLiteral("Techno"), QStringLiteral("Industrial"),
      QStringLiteral("Alternative"), QStringLiteral("Ska"), QStringLiteral("Death Metal"), QStringLiteral("Pranks"),
      QStringLiteral("Soundtrack"), QStringLiteral("Euro-Techno"), QStringLiteral("Ambient"), QStringLiteral("Trip-Hop"),
      QStringLiteral("Vocal"), QStringLiteral("Jazz+Funk"), QStringLiteral("Fusion"), QStringLiteral("Trance"),
      QStringLiteral("Classical"), QStringLiteral("Instrumental"), QStringLiteral("Acid"), QStringLiteral("House"),
      QStringLiteral("Game"), QStringLiteral("Sound Clip"), QStringLiteral("Gospel"), QStringLiteral("Noise"),
      QStringLiteral("AlternRock"), QStringLiteral("Bass"), QStringLiteral("Soul"), QStringLiteral("Punk"),
      QStringLiteral("Space"), QStringLiteral("Meditative"), QStringLiteral("Instrumental Pop"),
      QStringLiteral("Instrumental Rock"), QStringLiteral("Ethnic"), QStringLiteral("Gothic"),
      QStringLiteral("Darkwave"), QStringLiteral("Techno-Industrial"), QStringLiteral("Electronic"),
      QStringLiteral("Pop-Folk"), QStringLiteral("Eurodance"), QStringLiteral("Dream"), QStringLiteral("Southern Rock"),
      QStringLiteral("Comedy"), QStringLiteral("Cult"), QStringLiteral("Gangsta"), QStringLiteral("Top 40"),
      QStringLiteral("Christian Rap"), QStringLiteral("Pop/Funk"), QStringLiteral("Jungle"),
      QStringLiteral("Native American"), QStringLiteral("Cabaret"), QStringLiteral("New Wave"),
      QStringLiteral("Psychadelic"), QStringLiteral("Rave"), QStringLiteral("Showtunes"), QStringLiteral("Trailer"),
      QStringLiteral("Lo-Fi"), QStringLiteral("Tribal"), QStringLiteral("Acid Punk"), QStringLiteral("Acid Jazz"),
      QStringLiteral("Polka"), QStringLiteral("Retro"), QStringLiteral("Musical"), QStringLiteral("Rock & Roll"),
      QStringLiteral("Hard Rock"),
      // Winamp extensions 80 to 147
      QStringLiteral("Folk"), QStringLiteral("Folk-Rock"), QStringLiteral("National Folk"), QStringLiteral("Swing"),
      QStringLiteral("Fast Fusion"), QStringLiteral("Bebob"), QStringLiteral("Latin"), QStringLiteral("Revival"),
      QStringLiteral("Celtic"), QStringLiteral("Bluegrass"), QStringLiteral("Avantgarde"), QStringLiteral("Gothic Rock"),
      QStringLiteral("Progressive Rock"), QStringLiteral("Psychedelic Rock"), QStringLiteral("Symphonic Rock"),
      QStringLiteral("Slow Rock"), QStringLiteral("Big Band"), QStringLiteral("Chorus"), QStringLiteral("Easy Listening"),
      QStringLiteral("Acoustic"), QStringLiteral("Humour"), QStringLiteral("Speech"), QStringLiteral("Chanson"),
      QStringLiteral("Opera"), QStringLiteral("Chamber Music"), QStringLiteral("Sonata"), QStringLiteral("Symphony"),
      QStringLiteral("Booty Bass"), QStringLiteral("Primus"), QStringLiteral("Porn Groove"), QStringLiteral("Satire"),
      QStringLiteral("Slow Jam"), QStringLiteral("Club"), QStringLiteral("Tango"), QStringLiteral("Samba"),
      QStringLiteral("Folklore"), QStringLiteral("Ballad"), QStringLiteral("Power Ballad"),
      QStringLiteral("Rhythmic Soul"), QStringLiteral("Freestyle"), QStringLiteral("Duet"), QStringLiteral("Punk Rock"),
      QStringLiteral("Drum Solo"), QStringLiteral("A capella"), QStringLiteral("Euro-House"),
      QStringLiteral("Dance Hall"), QStringLiteral("Goa"), QStringLiteral("Drum & Bass"), QStringLiteral("Club-House"),
      QStringLiteral("Hardcore"), QStringLiteral("Terror"), QStringLiteral("Indie"), QStringLiteral("BritPop"),
      QStringLiteral("Afro-Punk"), QStringLiteral("Polsk Punk"), QStringLiteral("Beat"),
      QStringLiteral("Christian Gangsta Rap"), QStringLiteral("Heavy Metal"), QStringLiteral("Black Metal"),
      QStringLiteral("Crossover"), QStringLiteral("Contemporary Christian"), QStringLiteral("Christian Rock"),
      QStringLiteral("Merengue"), QStringLiteral("Salsa"), QStringLiteral("Thrash Metal"), QStringLiteral("Anime"),
      QStringLiteral("JPop"), QStringLiteral("SynthPop")};
  // Index 0, "Audiobook", has no genre number in this list; index 148, "SynthPop", is genre 147,
  // the last one.
  return kGenres;
}

}  // namespace sonarvo
