// String-table texts of the image readers and writers.
#pragma once
#include "resources/codecs_ids.h"
