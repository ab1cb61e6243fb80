#include "tools/assetgen/Output.h"
namespace assetgen { void writeFigures(Output&) {} }
