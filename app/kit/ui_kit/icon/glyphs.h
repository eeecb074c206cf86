/*
 * Gives compile-time names to single characters of the icon font, for code that draws an icon as
 * text, such as VelmoraGlyph, which takes a char32_t. The values run from 0xE038 to 0xE5EF, inside
 * Unicode's private use area, so they mean nothing in an ordinary text font and must be drawn with
 * the icon font. Nothing here checks a value against the font file: a wrong one still compiles and
 * shows another picture or a missing-glyph box. The names are kept in alphabetical order, while
 * the numbers follow the font and jump about.
 */
#pragma once

// The code points of the line-icon font (lucide.ttf), named as the font names them. Every view
// takes its icons from here, so a glyph is written once.

namespace velmora::glyph {

// Being inline, each constant is one entity across all the sources that include this header, so
// adding an icon needs no matching definition in a .cpp file.
inline constexpr char32_t activity = 0xE038;
inline constexpr char32_t appWindow = 0xE426;
inline constexpr char32_t arrowDown = 0xE042;
inline constexpr char32_t arrowLeft = 0xE048;
inline constexpr char32_t arrowRight = 0xE049;
inline constexpr char32_t arrowUp = 0xE04A;
inline constexpr char32_t bed = 0xE2C1;
inline constexpr char32_t bike = 0xE1D2;
inline constexpr char32_t blocks = 0xE4FA;
inline constexpr char32_t bookmarkPlus = 0xE23D;
inline constexpr char32_t bus = 0xE1D4;
inline constexpr char32_t calculator = 0xE1BC;
inline constexpr char32_t calendar = 0xE063;
inline constexpr char32_t chartBar = 0xE2A2;
inline constexpr char32_t chartColumn = 0xE2A3;
inline constexpr char32_t chartLine = 0xE2A5;
inline constexpr char32_t check = 0xE06C;
inline constexpr char32_t chevronDown = 0xE06D;
inline constexpr char32_t chevronRight = 0xE06F;
inline constexpr char32_t chevronUp = 0xE070;
inline constexpr char32_t chevronsDown = 0xE071;
inline constexpr char32_t circle = 0xE076;
inline constexpr char32_t circleAlert = 0xE077;
inline constexpr char32_t circleCheck = 0xE226;
inline constexpr char32_t code = 0xE093;
inline constexpr char32_t command = 0xE09A;
// Short names such as copy, list and search also exist in namespace std. Write glyph::copy in
// full, because opening both namespaces at once makes the plain name ambiguous.
inline constexpr char32_t copy = 0xE09E;
inline constexpr char32_t download = 0xE0B2;
inline constexpr char32_t dumbbell = 0xE3A1;
inline constexpr char32_t ellipsis = 0xE0B6;
inline constexpr char32_t ellipsisVertical = 0xE0B7;
inline constexpr char32_t externalLink = 0xE0B9;
inline constexpr char32_t eye = 0xE0BA;
inline constexpr char32_t eyeOff = 0xE0BB;
inline constexpr char32_t flag = 0xE0D1;
inline constexpr char32_t flower = 0xE2D3;
inline constexpr char32_t folderOpen = 0xE247;
inline constexpr char32_t footprints = 0xE3B9;
inline constexpr char32_t funnel = 0xE0DC;
inline constexpr char32_t github = 0xE0E6;
inline constexpr char32_t gripHorizontal = 0xE0EA;
inline constexpr char32_t history = 0xE1F5;
inline constexpr char32_t house = 0xE0F5;
// In C++20 import has a special meaning only where it can start a module import, so it is still
// valid as a variable name here.
inline constexpr char32_t import = 0xE22F;
inline constexpr char32_t info = 0xE0F9;
inline constexpr char32_t list = 0xE106;
inline constexpr char32_t lock = 0xE10B;
inline constexpr char32_t logOut = 0xE10E;
inline constexpr char32_t mapPinOff = 0xE2A6;
inline constexpr char32_t maximize = 0xE112;
// The 2 is part of the name and marks a separate glyph, not a newer value for maximize: 0xE113
// against 0xE112.
inline constexpr char32_t maximize2 = 0xE113;
inline constexpr char32_t minimize2 = 0xE11B;
inline constexpr char32_t minus = 0xE11C;
inline constexpr char32_t moon = 0xE11E;
inline constexpr char32_t mountain = 0xE231;
inline constexpr char32_t moveDiagonal2 = 0xE1C5;
inline constexpr char32_t panelLeft = 0xE12A;
inline constexpr char32_t panelLeftClose = 0xE21C;
inline constexpr char32_t panelLeftOpen = 0xE21D;
inline constexpr char32_t pencil = 0xE1F9;
// A variant need not sit beside its base glyph: pencil is 0xE1F9 and this is 0xE5EF, so look each
// value up rather than counting on from a neighbour.
inline constexpr char32_t pencilOff = 0xE5EF;
inline constexpr char32_t plus = 0xE13D;
inline constexpr char32_t refreshCw = 0xE145;
inline constexpr char32_t rotateCcw = 0xE148;
inline constexpr char32_t route = 0xE53E;
inline constexpr char32_t save = 0xE14D;
inline constexpr char32_t scissors = 0xE14E;
inline constexpr char32_t search = 0xE151;
inline constexpr char32_t searchX = 0xE4AD;
inline constexpr char32_t settings = 0xE154;
inline constexpr char32_t slidersHorizontal = 0xE29A;
inline constexpr char32_t snowflake = 0xE165;
inline constexpr char32_t sparkles = 0xE412;
inline constexpr char32_t sun = 0xE178;
inline constexpr char32_t tag = 0xE17F;
inline constexpr char32_t target = 0xE180;
inline constexpr char32_t trash2 = 0xE18E;
inline constexpr char32_t triangleAlert = 0xE193;
inline constexpr char32_t type = 0xE198;
inline constexpr char32_t user = 0xE19F;
inline constexpr char32_t waves = 0xE283;
inline constexpr char32_t x = 0xE1B2;
inline constexpr char32_t zap = 0xE1B4;
inline constexpr char32_t zoomIn = 0xE1B6;
inline constexpr char32_t zoomOut = 0xE1B7;

} // namespace velmora::glyph
