qolConfigCallback({"status":"ok","document": "#<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!-- Player configuration of the local feed server (made up; no real hosts or keys). -->
<qolconfig version=\"2.20\" network=\"mib\">
  <modules>
    <module name=\"VarnTracking\" enabled=\"y\" category=\"tracking\">
      <param name=\"host\" value=\"http://127.0.0.1:8765/beacons/dw\"/>
      <param name=\"siteid\" value=\"431\"/>
      <param name=\"adastid\" value=\"597\"/>
      <param name=\"medastid\" value=\"595\"/>
      <param name=\"distntwrk\" value=\"mib\"/>
    </module>
    <module name=\"SiteCatalyst\" enabled=\"y\" category=\"tracking\">
      <param name=\"heartbeatTrackingServer\" value=\"heartbeat.example.net\"/>
      <param name=\"visitorNamespace\" value=\"ztrnews\"/>
      <param name=\"trackingServer\" value=\"metrics.example.net\"/>
      <param name=\"reportSuite\" value=\"ztrnewsapp-dev\"/>
    </module>
    <module name=\"ComScoreTracking\" enabled=\"y\" category=\"tracking\">
      <param name=\"c2\" value=\"3005086\"/>
      <param name=\"ns_st_pu\" value=\"ZTR News\"/>
      <param name=\"ns_st_pr\" value=\"ZTR News Digital\"/>
      <param name=\"ns_st_ge\" value=\"News\"/>
      <param name=\"ns_st_ci\" value=\"0\"/>
    </module>
    <module name=\"CMSDataDefault\" enabled=\"y\">
      <param name=\"MultipleAdsPos\" value=\"preroll;midroll;postroll\"/>
      <param name=\"AdFrequency\" value=\"3\"/>
      <param name=\"AdServerURL\" value=\"http://127.0.0.1:8765/ads/vmap?partner=PARTNER&amp;cust_params=site%3Dztrnews\"/>
    </module>
    <module name=\"InternationalAdTagOverride\" enabled=\"y\">
      <param name=\"LocationCheckURL\" value=\"http://127.0.0.1:8765/geo/check?partner=PARTNER\"/>
    </module>
    <module name=\"VideoSourceClassProperties\" enabled=\"y\">
      <param name=\"platformCallURL\" value=\"http://127.0.0.1:8765/s/Wq7Tzk/$PID$?format=SMIL&amp;Tracking=true&amp;mbr=true\"/>
      <param name=\"defaultBitrate\" value=\"1200\"/>
    </module>
    <module name=\"NielsenTracking\" enabled=\"n\" category=\"tracking\">
      <param name=\"appid\" value=\"P00000000-0000-0000-0000-000000000000\"/>
      <param name=\"sfcode\" value=\"dcr\"/>
    </module>
    <module name=\"ClosedCaptions\" enabled=\"y\" category=\"player\">
      <param name=\"defaultOn\" value=\"false\"/>
      <param name=\"styleFont\" value=\"Helvetica\"/>
    </module>
  </modules>
  <classes>
    <property name=\"videoSourceClassName\" value=\"PlatformVideoSource\"/>
  </classes>
  <list>
    <listitem name=\"PlatformVideoSource\">
      <property name=\"retries\" value=\"2\"/>
      <property name=\"timeout\" value=\"30\"/>
    </listitem>
    <listitem name=\"URLVideoSource\">
      <property name=\"retries\" value=\"0\"/>
    </listitem>
  </list>
</qolconfig>
"});