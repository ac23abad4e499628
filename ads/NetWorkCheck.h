// NetWorkCheck: the reachability probe. When it starts it fetches one known file of the maker's
// server (`url_`, the remote ad configuration) and sends "OnNetWorkCheck" with true ("yes net")
// when the request finished without an error, false ("no net") when it reported one, whatever
// the cause (no connection, a missing file). The body is not looked at. One probe per start;
// a request that never finishes sends nothing; listeners keep false until an answer comes.
#pragma once

#include <string>

#include "platform/Component.h"

class NetWorkCheck : public engine::Component {
 public:
  // The remote configuration's fixed path on the maker's server; the host is the deployment's
  // (the local content server serves its folder at the root as well as under /content/).
  static constexpr const char* kDefaultUrl = "http://127.0.0.1:8080/crosspromo/MarivelJsonFile.json";
  std::string url_ = kDefaultUrl;

  void Start() override;

 private:
  engine::Routine checkInternetConnection();
};
