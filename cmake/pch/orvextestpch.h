// What the tests parse beyond the tree's common headers: GoogleTest.
#pragma once

#include "orvexpch.h"

#ifdef __cplusplus
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
