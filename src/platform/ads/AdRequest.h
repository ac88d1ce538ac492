#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

/// What an ad load asks for: targeting keywords, the child-directed tag and key/value extras.
/// Built fresh for every load.
struct AdRequest {
    std::vector<std::string> keywords;
    bool tagForChildDirectedTreatment = false;
    std::map<std::string, std::string> extras;
};

/// Builds a request step by step, as the ads SDK's builder does.
class AdRequestBuilder {
public:
    AdRequestBuilder& AddKeyword(std::string keyword) { request.keywords.push_back(std::move(keyword)); return *this; }
    AdRequestBuilder& TagForChildDirectedTreatment(bool on) { request.tagForChildDirectedTreatment = on; return *this; }
    AdRequestBuilder& AddExtra(std::string key, std::string value) {
        request.extras[std::move(key)] = std::move(value);
        return *this;
    }
    AdRequest Build() const { return request; }

private:
    AdRequest request;
};
