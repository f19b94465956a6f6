/usr/bin/curl -sS https://api.example.com/v1/health
