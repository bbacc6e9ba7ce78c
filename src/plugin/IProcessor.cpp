#include "plugin/IProcessor.h"

IProcessor::IProcessor() = default;
IProcessor::IProcessor(const IProcessor& /*other*/) {}
IProcessor& IProcessor::operator=(const IProcessor& /*other*/) { return *this; }
IProcessor::~IProcessor() = default;
